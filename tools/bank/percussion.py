"""Percussion and noise: drums from a falling sine (Env > Sync bends Osc 1
down as Env 1 decays), hats and shakers from high noise tones, and noise
textures whose tones wander with Seq 3."""

from design import Patch

HAT_TONES = (5.0, 5.3, 5.65)  # octaves above the note: 8 to 13 kHz at middle C


def drum(name, octave, drop, decay, levels=(10,), click=()):
    """A sine falling by `drop` octaves as it decays; click: envelope amounts
    that brighten its start."""
    return (Patch(name).harmonics(list(levels), list(click), octave=octave, env_sync=drop)
            .env(1, 0.002, decay, 0, decay * 0.5, velocity=0.7).send(1, 1, 1))


def patches():
    return [
        drum("Kick", -2, 1.0, 0.35, click=(0, 3, 2, 1))
        .noise(3000, (2, 3, 4)).env(3, 0.002, 0.012, 0, 0.01, velocity=0.7).send(3, 0.01, 0.01),

        drum("Snare", 0, 0.5, 0.15, [10, 3])
        .noise(6000, (2.9, 3.5, 4.1)).env(3, 0.002, 0.25, 0, 0.15, velocity=0.7).send(3, 0.02, 0.02)
        .chorus(1, rate_hz=0.5, sweep=2, delay_ms=1.3, feedback=2, kind="hi", mix=3)
        .chorus(2, rate_hz=0.6, sweep=2, delay_ms=1.7, feedback=2, kind="hi", mix=3),

        Patch("Closed Hat")
        .noise(7000, HAT_TONES).env(3, 0.002, 0.06, 0, 0.05, velocity=0.7).send(3, 0.03, 0.03),

        Patch("Open Hat")
        .noise(7000, HAT_TONES).env(3, 0.002, 0.6, 0, 0.3, velocity=0.7).send(3, 0.03, 0.03)
        .chorus(1, rate_hz=0.3, sweep=3, delay_ms=0.5, feedback=3, kind="hi", mix=3)
        .chorus(2, rate_hz=0.4, sweep=3, delay_ms=0.7, feedback=3, kind="hi", mix=3),

        drum("Tom", -1, 0.5, 0.5, [10, 1])
        .noise(800, (1, 1.58, 2)).env(3, 0.002, 0.08, 0, 0.05, velocity=0.7).send(3, 0.02, 0.02)
        .echo(("1/8", 1, 1), ("1/8", 1, 1)),

        Patch("Rim Click")
        .fm(1.5, "G", octave=1).env(2, 0.002, 0.04, 0, 0.03, velocity=0.8).send(2, 0.3, 0.3)
        .noise(5000, (2, 2.5, 3)).env(3, 0.002, 0.03, 0, 0.02, velocity=0.8).send(3, 0.02, 0.02),

        Patch("Cowbell")
        .fm(0.8, "B", octave=1, ratio_semitones=7).env(2, 0.002, 0.35, 0, 0.15, velocity=0.7).send(2, 0.3, 0.3)
        .harmonics([10, 0, 4], octave=1).env(1, 0.002, 0.3, 0, 0.1, velocity=0.7).send(1, 0.5, 0.5),

        # Seeds in a gourd: a soft swell of high noise whose tones hop about
        # every 1/64 bar, so that it rattles.
        Patch("Shaker")
        .noise(5000, (4.0, 4.4, 4.8)).env(3, 0.04, 0.15, 0, 0.1, velocity=0.6).send(3, 0.03, 0.03)
        .seq(3, [0, 7, -5, 4, -9, 10, -2, 5], amount=1.0, pulses=64, sync=False)
        .chorus(1, rate_hz=1.0, sweep=4, kind="lo", mix=4).chorus(2, rate_hz=1.2, sweep=4, kind="lo", mix=4),

        drum("Conga", 0, 0.15, 0.35, [10, 2])
        .noise(2000, (1, 2, 2.32)).env(3, 0.002, 0.03, 0, 0.03, velocity=0.8).send(3, 0.02, 0.02),

        Patch("Wind")
        .noise(900, (0, 0.7, 1.5)).env(3, 1.5, 2.0, 10, 2.0, velocity=0.2).send(3, 0.025, 0.025)
        .seq(3, [0, 7, -3, 10, 2, -5, 5, 12], amount=1.0, pulses=1, sync=False, glide=0.8)
        .chorus(1, rate_hz=0.1, sweep=5, kind="lo+", mix=5).chorus(2, rate_hz=0.13, sweep=5, kind="lo+", mix=5),

        Patch("Ocean")
        .noise(400, (-1, -0.5, 0.4)).env(3, 2.0, 3.0, 10, 3.0, velocity=0.2).send(3, 0.04, 0.04)
        .seq(3, [0, 12, 5, -7, 10, -2, 7, -10], amount=1.0, pulses=2, sync=False, glide=1.0)
        .chorus(1, rate_hz=0.05, sweep=6, kind="lo+", mix=6).chorus(2, rate_hz=0.07, sweep=6, kind="lo+", mix=6)
        .echo(("1/2", 4, 3), ("1/3", 4, 3), width=5),

        Patch("Breath")
        .noise(2500, (1.58, 2.32, 3.0)).env(3, 0.15, 0.5, 8, 0.4, velocity=0.5).send(3, 0.02, 0.02)
        .chorus(1, rate_hz=0.4, sweep=3, kind="lo", mix=4).chorus(2, rate_hz=0.5, sweep=3, kind="lo", mix=4),
    ]
