"""Frames for the sampler. A patch leaves the sampler's own settings alone
(its sends, envelope, pitch and routing belong to the sample), so these set
what surrounds a sample: choruses, echo, sequencer lines for Sample
Sequencer and FM settings for FM Sample. Each carries a quiet oscillator
layer of its own, so that it sounds with no sample loaded."""

from design import Patch


def patches():
    return [
        Patch("Sample Clean")
        .harmonics([10], octave=-1).env(1, 0.005, 1.0, 10, 0.2, velocity=0.5).send(1, 0.5, 0.5),

        Patch("Sample Wide")
        .harmonics([10, 3, 1]).env(1, 0.3, 1.0, 9, 0.8, velocity=0.3).send(1, 0.5, 0.5)
        .chorus(1, rate_hz=0.4, sweep=4, kind="lo", mix=5).chorus(2, rate_hz=0.9, sweep=3, kind="lo+", mix=5)
        .echo(("1/8", 2, 1.5), ("1/4", 2, 1.5), width=2),

        Patch("Sample Echo")
        .harmonics([10], octave=1).env(1, 0.002, 0.3, 0, 0.15, velocity=0.6).send(1, 0.5, 0.5)
        .echo(("1/8", 5, 4), ("1/3", 5, 4), width=4),

        Patch("Sample Steps")
        .harmonics([10, 2]).env(1, 0.002, 0.5, 6, 0.2, velocity=0.5).send(1, 0.5, 0.5)
        .seq(1, [0, 12, 7, 12, 3, 12, 7, 10], pulses=16)
        .seq(2, [0, 0, 12, 0, 0, 7, 0, 5], pulses=16, sync=False)
        .seq(3, [0, 7, 3, 10, 0, 5, 12, -5], pulses=8, glide=0.05)
        .echo(("1/16", 2, 1.5), ("1/8", 2, 1.5), width=2),

        Patch("Sample FM")
        .fm(1.2, "B").env(2, 0.005, 1.0, 8, 0.3, velocity=0.5).send(2, 0.2, 0.2)
        .chorus(1, rate_hz=0.3, sweep=2, kind="lo", mix=3).chorus(2, rate_hz=0.35, sweep=2, kind="lo", mix=3),

        Patch("Sample Space")
        .harmonics([10, 2, 1]).env(1, 0.8, 2.0, 8, 2.0, velocity=0.3).send(1, 0.5, 0.5)
        .noise(3000, (1, 2, 3)).env(3, 1.0, 2.0, 6, 2.0, velocity=0.3).send(3, 0.005, 0.005)
        .chorus(1, rate_hz=0.08, sweep=3, kind="lo+", mix=5).chorus(2, rate_hz=0.11, sweep=3, kind="lo+", mix=5)
        .echo(("1/2", 6, 4), ("1/3", 6, 4), width=5),
    ]
