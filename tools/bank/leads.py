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

        # Two bright layers an octave apart, the saw and a 1:1 FM voice above
        # it, with vibrato on both.
        lead_echo(vibrato(vibrato(Patch("Saw Lead")
            .harmonics(SAW).env(1, 0.004, 0.5, 9, 0.12, velocity=0.4).send(1, 1, 0.8)
            .fm(2.0, "B", octave=1).env(2, 0.004, 0.3, 6, 0.12, velocity=0.6).send(2, 0.25, 0.35)
            .chorus(1, rate_hz=0.5, sweep=1.5, kind="lo", mix=2).chorus(2, rate_hz=0.6, sweep=1.5, kind="lo", mix=2),
            1, 0.25), 2, 0.25), 3),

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

        # A bright, steady FM lead: Mod 2 two octaves up roughens Mod 1, the
        # partials stay harmonic; vibrato on the FM, a sine below it.
        lead_echo(vibrato(Patch("FM Lead")
            .fm(1.6, "C").env(2, 0.005, 0.8, 8, 0.15, velocity=0.5).send(2, 0.3, 0.3)
            .harmonics([10], octave=-1).env(1, 0.005, 1.0, 10, 0.15, velocity=0.3).send(1, 0.5, 0.5), 2, 0.2)),

        # A swell whose brightness follows the envelope, a synced formant that
        # blares at the peak and a scoop up into the note.
        Patch("Synth Brass")
        .harmonics([6, 3, 1.5, 0.5], [4, 6, 7, 7, 7, 6, 6, 5], sync=True, env_sync=0.35)
        .env(1, 0.09, 0.7, 6, 0.25, velocity=0.6).send(1, 1, 1)
        .glide_in(1, -2, 0.05)
        .fm(0.0, "A", detune=12).env(2, 0.09, 0.8, 6, 0.25, velocity=0.6).send(2, 0.06, 0.06)
        .chorus(1, rate_hz=0.4, sweep=3, kind="lo", mix=4).chorus(2, rate_hz=0.5, sweep=3, kind="lo", mix=4),

        lead_echo(Patch("Sine Lead")
            .harmonics([10, 0, 1]).env(1, 0.01, 0.5, 9, 0.3, velocity=0.4).send(1, 1, 1)
            .glide_in(1, -1, 0.04), 4),

        lead_echo(Patch("Screamer")
            .harmonics([10, 9, 8, 8, 7, 7, 6, 6], sync=True, sync_pitch=19, env_sync=0.4)
            .env(1, 0.005, 1.0, 9, 0.15, velocity=0.3).send(1, 1, 1)
            .chorus(1, rate_hz=0.3, sweep=3, delay_ms=1.2, feedback=5, kind="hi", mix=4)
            .chorus(2, rate_hz=0.35, sweep=3, delay_ms=1.6, feedback=5, kind="hi", mix=4)),

        # A fat lead that slides up a fifth into every note, a sine an octave
        # below it.
        lead_echo(Patch("Scoop Lead")
            .harmonics(SAW[:5]).env(1, 0.005, 0.5, 8, 0.15, velocity=0.4).send(1, 1, 1)
            .glide_in(1, -7, 0.08)
            .fm(0.0, "B", octave=-1).env(2, 0.005, 0.5, 9, 0.15, velocity=0.4).send(2, 0.2, 0.2)
            .glide_in(2, -7, 0.08)),

        # An oboe-like reed: a nasal formant around the third harmonic, breath
        # in the tone, a gentle vibrato.
        vibrato(vibrato(Patch("Reed Lead")
            .harmonics([3, 5, 10, 9, 6, 4, 3, 2]).env(1, 0.05, 0.5, 8, 0.12, velocity=0.5).send(1, 1, 1)
            .noise(2000, (0, 1, 2)).env(3, 0.03, 0.3, 5, 0.1, velocity=0.5).send(3, 0.03, 0.03)
            .echo(("1/4", 2, 1.5), ("1/3", 2, 1.5), width=2), 1, 0.2, pulses=16), 3, 0.2, pulses=16),

        # A slow bow: a body that favours the upper harmonics, rosin noise
        # ringing at the note and its octaves, vibrato on both.
        vibrato(vibrato(Patch("Bowed Lead")
            .harmonics([7, 8, 9, 6, 7, 4, 3, 2]).env(1, 0.22, 1.0, 9, 0.35, velocity=0.6).send(1, 1, 1)
            .noise(3000, (0, 1, 2)).env(3, 0.12, 0.6, 6, 0.3, velocity=0.6).send(3, 0.04, 0.04)
            .chorus(1, rate_hz=0.3, sweep=3, kind="lo", mix=3).chorus(2, rate_hz=0.4, sweep=3, kind="lo", mix=3)
            .echo(("1/3", 3, 1.5), ("1/2", 3, 1.5), width=3), 1, 0.3), 3, 0.3),

        lead_echo(Patch("Ring Lead")
            .fm(2.0, "D", ratio_semitones=36, free=True, detune=0.5).env(2, 0.005, 0.8, 8, 0.2, velocity=0.4).send(2, 0.3, 0.3)),

        # Pulse-width modulation's moving comb: a saw mixed with a copy of
        # itself delayed by part of a period loses harmonics as a pulse of
        # that width does; both choruses sweep the delay at different rates.
        lead_echo(vibrato(Patch("Pulse Lead")
            .harmonics(SAW).env(1, 0.005, 0.4, 8, 0.12, velocity=0.5).send(1, 1, 1)
            .chorus(1, rate_hz=0.7, sweep=3, delay_ms=0.3, feedback=0, kind="lo", mix=5)
            .chorus(2, rate_hz=0.9, sweep=3, delay_ms=0.3, feedback=0, kind="lo", mix=5), 1, 0.15)),
    ]
