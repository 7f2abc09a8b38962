"""Sequencer patterns: a held note plays a line. With Sync Start every note
begins its own pattern at step 1; without it all notes follow one running
pattern. The clocks follow the host's tempo and beat when it plays."""

from design import Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]


def both(p, steps, amount=1.0, pulses=16, sync=True, glide=None, timed=None):
    """The same pattern on Osc 1 and Osc 2."""
    return (p.seq(1, steps, amount, pulses, sync, glide, timed)
            .seq(2, steps, amount, pulses, sync, glide, timed))


def patches():
    return [
        Patch("Arp Major")
        .harmonics([10, 4, 2, 1], [0, 4, 4, 3]).env(1, 0.002, 0.5, 6, 0.2, velocity=0.6).send(1, 1, 1)
        .seq(1, [0, 4, 7, 12, 7, 4, 0, -5], pulses=16)
        .echo(("1/16", 3, 2), ("1/8", 3, 2), width=2),

        both(Patch("Arp Minor")
            .harmonics([10, 2, 1]).env(1, 0.002, 0.5, 7, 0.2, velocity=0.6).send(1, 1, 1)
            .fm(0.8, "B", octave=1).env(2, 0.002, 0.3, 3, 0.2, velocity=0.6).send(2, 0.1, 0.1),
            [0, 3, 7, 12, 10, 7, 3, -2], pulses=16)
        .chorus(1, rate_hz=0.5, sweep=2, kind="lo", mix=3).chorus(2, rate_hz=0.6, sweep=2, kind="lo", mix=3),

        both(Patch("Octave Bounce")
            .harmonics([10, 4, 1.5], [0, 3, 3], octave=-1).env(1, 0.002, 0.5, 7, 0.1, velocity=0.5).send(1, 1, 1)
            .fm(1.0, "B", octave=-1).env(2, 0.002, 0.2, 2, 0.1, velocity=0.6).send(2, 0.15, 0.15),
            [0, 12, 0, 12, 0, 12, 0, 12], pulses=16),

        Patch("Step Bass")
        .harmonics([10, 5, 2, 1, 0.5], [0, 3, 4, 4, 4], octave=-1).env(1, 0.002, 0.5, 7, 0.1, velocity=0.5).send(1, 1, 1)
        .seq(1, [0, 0, 12, 0, 3, 0, 7, 10], pulses=16, sync=False, glide=0.01),

        both(Patch("Acid Line")
            .harmonics([10, 8, 6, 5, 4, 3, 2, 2], octave=-1, sync=True, sync_pitch=10, env_sync=0.5)
            .env(1, 0.002, 0.3, 5, 0.1, velocity=0.7).send(1, 1, 1),
            [0, 12, 0, 0, 10, 0, 12, 3], pulses=16, sync=False, glide=0.05)
        .chorus(1, rate_hz=0.3, sweep=1, delay_ms=0.6, feedback=4, kind="hi", mix=3)
        .chorus(2, rate_hz=0.35, sweep=1, delay_ms=0.8, feedback=4, kind="hi", mix=3),

        Patch("Random Bleeps")
        .fm(1.5, "C", octave=1).env(2, 0.002, 0.3, 6, 0.2, velocity=0.5).send(2, 0.2, 0.2)
        .seq(2, [7, -5, 12, 3, -9, 10, -2, 5], amount=1.5, pulses=16, sync=False)
        .echo(("1/8", 4, 3), ("1/16", 4, 3), width=5),

        both(Patch("Triplet Arp")
            .harmonics([10, 0, 3, 0, 1.5]).env(1, 0.002, 0.4, 6, 0.2, velocity=0.6).send(1, 1, 1)
            .fm(0.0, "A", octave=1, detune=6).env(2, 0.002, 0.3, 2, 0.2, velocity=0.6).send(2, 0.06, 0.06),
            [0, 7, 12, 0, 7, 12, 5, 9], pulses=12)
        .echo(("1/3", 3, 2), ("1/3", 3, 2), width=3),

        both(Patch("Echo Arp")
            .harmonics([10, 3, 1]).env(1, 0.002, 0.3, 5, 0.2, velocity=0.6).send(1, 1, 1),
            [0, 7, 12, 7, 5, 12, 3, 10], pulses=8)
        .echo(("1/16", 5, 4), ("1/8", 5, 4), width=4),

        # Three against four: a hollow low line on the left in triplets, a
        # bell-like FM line an octave up on the right in sixteenths.
        Patch("Poly Rhythm")
        .harmonics([10, 0, 4, 0, 2], octave=-1).env(1, 0.002, 0.4, 6, 0.2, velocity=0.6).send(1, 1, 0.2)
        .seq(1, [0, 12, 7, 0, 12, 7, 0, 5], pulses=12)
        .fm(1.2, "G", octave=1).env(2, 0.002, 0.3, 5, 0.2, velocity=0.6).send(2, 0.04, 0.2)
        .seq(2, [0, 5, 0, 10, 0, 5, 12, 3], pulses=16),

        both(Patch("Run Up")
            .harmonics(SAW[:6], [0, 2, 2, 2, 2, 2]).env(1, 0.002, 0.5, 7, 0.3, velocity=0.5).send(1, 1, 1)
            .echo(("1/8", 3, 2), ("1/4", 3, 2), width=2),
            [0, 2, 3, 5, 7, 8, 10, 12], pulses=32, timed=0.45),

        both(Patch("Chord Walk")
            .harmonics([10, 5, 3, 2, 1]).env(1, 0.3, 1.0, 9, 0.8, velocity=0.3).send(1, 1, 1)
            .chorus(1, rate_hz=0.3, sweep=4, kind="lo", mix=5).chorus(2, rate_hz=0.37, sweep=4, kind="lo", mix=5)
            .echo(("1/3", 3, 2.5), ("1/2", 3, 2.5), width=3),
            [0, 5, 7, 3, 0, 8, 7, -2], pulses=2, glide=0.3),

        Patch("Noise Rhythm")
        .noise(2500, (1, 2, 2.58)).env(3, 0.002, 0.5, 8, 0.2, velocity=0.5).send(3, 0.015, 0.015)
        .seq(3, [0, 12, 5, 12, 0, 12, 7, 12], pulses=16, sync=False)
        .echo(("1/16", 2, 2), ("1/8", 2, 2), width=3),

        both(Patch("Trill")
            .harmonics([10, 2, 1]).env(1, 0.02, 0.5, 8, 0.2, velocity=0.5).send(1, 1, 1)
            .echo(("1/4", 2, 2), ("1/3", 2, 2), width=2),
            [0, 2] * 4, pulses=32),

        both(Patch("Bubbles")
            .fm(0.8, "B", octave=1).env(2, 0.002, 0.5, 8, 0.3, velocity=0.5).send(2, 0.15, 0.15)
            .harmonics([10]).env(1, 0.002, 0.5, 6, 0.3, velocity=0.5).send(1, 0.5, 0.5)
            .echo(("1/8", 4, 3), ("1/16", 4, 3), width=4),
            [0, 9, 4, 12, -3, 7, 2, 11], pulses=24, sync=False, glide=0.03),
    ]
