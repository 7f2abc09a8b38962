"""Plucks: sharp attacks, no sustain; brightness dies faster than the note."""

from design import Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]


def pluck(name, levels, amounts, decay, velocity=0.7, **osc1):
    """Osc 1 alone, decaying to nothing; osc1 takes the other harmonics() settings."""
    return Patch(name).harmonics(levels, amounts, **osc1).env(1, 0.002, decay, 0, decay * 0.4, velocity=velocity).send(1, 1, 1)


def patches():
    return [
        # The analogue pluck: a saw whose brightness shuts almost at once,
        # bouncing between the sides of a ping-pong echo.
        pluck("Synth Pluck", [10, 1, 0.3], [0, 6, 7, 7, 7, 7, 7, 7], 0.45)
        .echo(("1/8", 4, 4), ("1/4", 4, 4), width=6),

        # A nylon-string guitar: warm, a short ring, the flesh of the finger
        # ringing through the body as a short thump of noise.
        pluck("Nylon Pluck", [10, 4, 2, 1, 0.5], [0, 3, 3, 2, 2, 1, 1, 1], 1.1, 0.8)
        .noise(700, (-1, 0, 0.58)).env(3, 0.002, 0.06, 0, 0.05, velocity=0.8).send(3, 0.04, 0.04),

        # Gut strings: a bright pick that mellows at once, an octave that rings
        # on above the note, and a hall's echo.
        pluck("Harp", [10, 2, 0.8, 0.3], [0, 5, 5, 4, 3, 2], 2.5, 0.7)
        .fm(0.3, "B", octave=1).env(2, 0.002, 1.2, 0, 0.6, velocity=0.8).send(2, 0.2, 0.2)
        .echo(("1/3", 3, 2.5), ("1/2", 3, 2.5), width=3),

        # Bright, nasal silk strings with a pick's click; half a second after
        # the pluck (at 120 bpm) the player presses the string and the pitch
        # wavers, and so every second.
        pluck("Koto", [8, 5, 9, 4, 7, 3, 5, 2], [0, 0, 3, 3, 4, 4, 4, 4], 1.6, 0.7)
        .seq(1, [0, 0, 0, 0, 1, -1, 1, -1], amount=0.4, pulses=16, glide=0.04)
        .noise(4000, (3, 3.5, 4)).env(3, 0.002, 0.02, 0, 0.02, velocity=0.8).send(3, 0.03, 0.03)
        .echo(("1/4", 2, 2), ("1/3", 2, 2), width=2),

        pluck("Sitar", [8, 8, 7, 7, 6, 6, 5, 5], [0, 0, 2, 2, 3, 3, 4, 4], 2.5, 0.6, sync=True, sync_pitch=5, env_sync=0.3)
        .chorus(1, rate_hz=0.2, sweep=2, delay_ms=0.8, feedback=6, kind="hi", mix=4)
        .chorus(2, rate_hz=0.25, sweep=2, delay_ms=1.1, feedback=6, kind="hi", mix=4),

        # A twang: a synced formant that falls an octave in a fifth of a
        # second over a ringing FM string, through a springy metallic chorus.
        pluck("Twang", [10, 8, 6, 5, 4, 3, 2, 2], [], 0.25, 0.8, sync=True, sync_pitch=12, env_sync=1.0)
        .fm(0.8, "B").env(2, 0.002, 1.8, 0, 0.6, velocity=0.7).send(2, 0.3, 0.3)
        .chorus(1, rate_hz=0.4, sweep=1, delay_ms=0.4, feedback=6, kind="hi", mix=4)
        .chorus(2, rate_hz=0.5, sweep=1, delay_ms=0.5, feedback=6, kind="hi", mix=4),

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
