"""Leads: bright single lines, most with a touch of echo and a slow vibrato
from a sequencer (alternate steps a semitone apart, scaled down, glided)."""

from design import Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]
SQUARE = [10, 0, 3.3, 0, 2, 0, 1.4, 0]
VIBRATO = [1, -1] * 4


def vibrato(p, seq, depth=0.2, pulses=24):
    """About 6 Hz at 120 bpm (24 pulses a bar, a cycle every two pulses)."""
    return p.seq(seq, VIBRATO, amount=depth, pulses=pulses, sync=False, glide=0.03)


def lead_echo(p, amount=2.5):
    return p.echo(("1/8", 3, amount), ("1/4", 3, amount), width=2)


def patches():
    return [
        lead_echo(vibrato(Patch("Sync Lead")
            .harmonics([10, 8, 6, 5, 4, 3, 3, 2], sync=True, sync_pitch=12, env_sync=0.7)
            .env(1, 0.005, 0.6, 7, 0.15, velocity=0.4).send(1, 1, 1), 1, 0.15)),

        lead_echo(vibrato(Patch("Saw Lead")
            .harmonics(SAW, [0, 0, 1, 1, 1, 1, 1, 1]).env(1, 0.005, 0.5, 8, 0.15, velocity=0.4).send(1, 1, 1)
            .chorus(1, rate_hz=0.5, sweep=2, kind="lo", mix=3).chorus(2, rate_hz=0.6, sweep=2, kind="lo", mix=3), 1)),

        lead_echo(vibrato(Patch("Square Lead")
            .harmonics(SQUARE).env(1, 0.005, 0.5, 9, 0.12, velocity=0.4).send(1, 1, 1), 1, 0.25)),

        vibrato(Patch("Whistle")
            .noise(1000, (0, 0, 0)).env(3, 0.08, 0.5, 8, 0.2, velocity=0.4).send(3, 0.08, 0.08)
            .harmonics([10]).env(1, 0.08, 0.5, 6, 0.2, velocity=0.4).send(1, 0.6, 0.6)
            .echo(("1/4", 3, 2), ("1/3", 3, 2), width=3), 3, 0.25)
        .seq(1, [1, -1] * 4, amount=0.25, pulses=24, sync=False, glide=0.03),

        vibrato(Patch("Flute")
            .harmonics([10, 2, 1], [0, 2, 1]).env(1, 0.06, 0.6, 8, 0.15, velocity=0.6).send(1, 1, 1)
            .noise(3000, (0, 1, 2)).env(3, 0.03, 0.15, 2, 0.1, velocity=0.6).send(3, 0.02, 0.02)
            .echo(("1/4", 2, 2), ("1/3", 2, 2), width=2), 1, 0.2, pulses=16),

        lead_echo(Patch("FM Lead")
            .fm(1.4, "B", sweep=0.3).env(2, 0.005, 0.8, 7, 0.15, velocity=0.5).send(2, 0.3, 0.3)
            .harmonics([10], octave=-1).env(1, 0.005, 1.0, 10, 0.15, velocity=0.3).send(1, 0.5, 0.5)),

        Patch("Synth Brass")
        .harmonics([8, 5, 3, 2, 1, 0.5], [2, 3, 4, 5, 5, 5, 4, 4]).env(1, 0.07, 0.8, 6, 0.2, velocity=0.6).send(1, 1, 1)
        .fm(0.0, "A", detune=10).env(2, 0.07, 0.8, 6, 0.2, velocity=0.6).send(2, 0.08, 0.08)
        .chorus(1, rate_hz=0.4, sweep=3, kind="lo", mix=4).chorus(2, rate_hz=0.5, sweep=3, kind="lo", mix=4),

        lead_echo(Patch("Sine Lead")
            .harmonics([10, 0, 1]).env(1, 0.01, 0.5, 9, 0.3, velocity=0.4).send(1, 1, 1)
            .seq(1, [-1, 0, 0, 0, 0, 0, 0, 0], amount=1.0, pulses=32, glide=0.04, timed=0.1), 4),

        lead_echo(Patch("Screamer")
            .harmonics([10, 9, 8, 8, 7, 7, 6, 6], sync=True, sync_pitch=19, env_sync=0.4)
            .env(1, 0.005, 1.0, 9, 0.15, velocity=0.3).send(1, 1, 1)
            .chorus(1, rate_hz=0.3, sweep=3, delay_ms=1.2, feedback=5, kind="hi", mix=4)
            .chorus(2, rate_hz=0.35, sweep=3, delay_ms=1.6, feedback=5, kind="hi", mix=4)),

        lead_echo(Patch("Scoop Lead")
            .harmonics(SAW[:5]).env(1, 0.005, 0.5, 8, 0.15, velocity=0.4).send(1, 1, 1)
            .seq(1, [-5, 0, 0, 0, 0, 0, 0, 0], amount=1.0, pulses=32, glide=0.05, timed=0.1)),

        vibrato(Patch("Reed Lead")
            .harmonics([6, 9, 8, 7, 5, 3, 2, 1]).env(1, 0.03, 0.5, 8, 0.12, velocity=0.5).send(1, 1, 1)
            .chorus(1, rate_hz=0.5, sweep=1.5, kind="lo", mix=2).chorus(2, rate_hz=0.6, sweep=1.5, kind="lo", mix=2), 1, 0.2, pulses=16),

        vibrato(Patch("Bowed Lead")
            .harmonics(SAW, [0, 0, 0, 2, 2, 2, 2, 2]).env(1, 0.25, 0.8, 8, 0.4, velocity=0.5).send(1, 1, 1)
            .chorus(1, rate_hz=0.3, sweep=3, kind="lo", mix=4).chorus(2, rate_hz=0.4, sweep=3, kind="lo", mix=4)
            .echo(("1/3", 3, 2), ("1/2", 3, 2), width=3), 1, 0.2),

        lead_echo(Patch("Ring Lead")
            .fm(2.0, "D", ratio_semitones=36, free=True, detune=0.5).env(2, 0.005, 0.8, 8, 0.2, velocity=0.4).send(2, 0.3, 0.3)),

        lead_echo(vibrato(Patch("Pulse Lead")
            .harmonics([10, 7, 3, 0, 3, 4, 2, 0], [0, 0, 2, 3, 2, 0, 2, 3]).env(1, 0.005, 0.4, 7, 0.12, velocity=0.5).send(1, 1, 1)
            .chorus(1, rate_hz=0.7, sweep=3, kind="lo", mix=4).chorus(2, rate_hz=0.8, sweep=3, kind="lo", mix=4), 1, 0.15)),
    ]
