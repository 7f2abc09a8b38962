"""Plucks: sharp attacks, no sustain; brightness dies faster than the note."""

from design import Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]


def pluck(name, levels, amounts, decay, velocity=0.7, **osc1):
    """Osc 1 alone, decaying to nothing; osc1 takes the other harmonics() settings."""
    return Patch(name).harmonics(levels, amounts, **osc1).env(1, 0.002, decay, 0, decay * 0.4, velocity=velocity).send(1, 1, 1)


def patches():
    return [
        pluck("Synth Pluck", [10, 2, 1, 0.5], [0, 5, 6, 6, 6, 5, 5, 5], 0.6)
        .chorus(1, rate_hz=0.5, sweep=3, kind="lo", mix=4).chorus(2, rate_hz=0.6, sweep=3, kind="lo", mix=4)
        .echo(("1/8", 3, 2.5), ("1/4", 3, 2.5), width=2),

        pluck("Nylon Pluck", [10, 4, 2, 1, 0.5], [0, 4, 4, 3, 3, 2, 2, 1], 1.8, 0.8)
        .noise(2500, (1, 2, 3)).env(3, 0.002, 0.02, 0, 0.02, velocity=0.8).send(3, 0.01, 0.01),

        pluck("Harp", [10, 3, 1.5, 1, 0.5], [0, 3, 3, 2, 2], 3.0, 0.7)
        .echo(("1/3", 3, 2.5), ("1/2", 3, 2.5), width=3),

        pluck("Koto", [10, 6, 5, 3, 2, 2, 1, 1], [0, 3, 3, 4, 4, 4, 4, 4], 1.5, 0.7, env_sync=0.05)
        .echo(("1/4", 2, 2), ("1/3", 2, 2), width=2),

        pluck("Sitar", [8, 8, 7, 7, 6, 6, 5, 5], [0, 0, 2, 2, 3, 3, 4, 4], 2.5, 0.6, sync=True, sync_pitch=5, env_sync=0.3)
        .chorus(1, rate_hz=0.2, sweep=2, delay_ms=0.8, feedback=6, kind="hi", mix=4)
        .chorus(2, rate_hz=0.25, sweep=2, delay_ms=1.1, feedback=6, kind="hi", mix=4),

        pluck("Twang", SAW, [0, 0, 3, 3, 3, 3, 3, 3], 0.9, 0.8)
        .chorus(1, rate_hz=0.4, sweep=1, delay_ms=0.4, feedback=5, kind="hi", mix=4)
        .chorus(2, rate_hz=0.5, sweep=1, delay_ms=0.5, feedback=5, kind="hi", mix=4),

        pluck("Muted Pluck", [10, 2, 0.5], [0, 3, 2], 0.25, 0.8)
        .noise(600, (0, 1, 2)).env(3, 0.002, 0.04, 0, 0.03, velocity=0.8).send(3, 0.015, 0.015),

        pluck("Dub Pluck", [10, 3, 1], [0, 4, 4, 3], 0.4, 0.7)
        .chorus(1, rate_hz=0.3, sweep=3, kind="lo", mix=3).chorus(2, rate_hz=0.4, sweep=3, kind="lo", mix=3)
        .echo(("1/4", 6, 5), ("1/3", 6, 5), width=4),

        Patch("Glass Pluck")
        .noise(3000, (1, 2, 2.58)).env(3, 0.002, 0.6, 0, 0.3, velocity=0.7).send(3, 0.02, 0.02)
        .harmonics([10, 0, 0, 2]).env(1, 0.002, 0.8, 0, 0.3, velocity=0.7).send(1, 0.8, 0.8)
        .echo(("1/8", 3, 2.5), ("1/4", 3, 2.5), width=3),

        Patch("FM Pluck")
        .fm(1.6, "B", sweep=0.4).env(2, 0.002, 0.5, 0, 0.2, velocity=0.8).send(2, 0.3, 0.3)
        .echo(("1/8", 2, 2), ("1/8", 2, 2)),

        pluck("Pizzicato", [10, 5, 3, 2, 1, 0.5], [0, 2, 2, 2, 2], 0.4, 0.8)
        .chorus(1, rate_hz=0.6, sweep=2, kind="lo", mix=3).chorus(2, rate_hz=0.7, sweep=2, kind="lo", mix=3)
        .echo(("1/3", 2, 1.5), ("1/2", 2, 1.5), width=3),

        pluck("Water Drop", [10, 1], [], 0.3, 0.7, env_sync=0.6)
        .echo(("1/8", 3, 3), ("1/4", 3, 3), width=3),
    ]
