"""Basses: Osc 1 and Osc 2 an octave or two down, quick attacks."""

from design import Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]
SQUARE = [10, 0, 3.3, 0, 2, 0, 1.4, 0]


def patches():
    return [
        Patch("Sub Bass")
        .harmonics([10, 1.2], octave=-1).env(1, 0.004, 1.0, 10, 0.08, velocity=0.3).send(1, 1, 1),

        Patch("Round Bass")
        .harmonics([10, 4, 1.5, 0.5], [0, 3, 3, 2], octave=-1).env(1, 0.002, 0.6, 6, 0.1, velocity=0.5).send(1, 1, 1),

        Patch("Saw Bass")
        .harmonics([10, 3, 1, 0.5, 0.2], [0, 2, 3, 3, 3, 3, 3, 3], octave=-1).env(1, 0.002, 0.5, 5, 0.1, velocity=0.6).send(1, 1, 1)
        .fm(1.0, "B", octave=-1).env(2, 0.002, 0.4, 2, 0.1, velocity=0.7).send(2, 0.15, 0.15)
        .chorus(1, rate_hz=0.3, sweep=1.5, kind="lo", mix=2).chorus(2, rate_hz=0.35, sweep=1.5, kind="lo", mix=2),

        Patch("Square Bass")
        .harmonics([10, 0, 2, 0, 1, 0, 0.5], [0, 0, 2, 0, 2, 0, 2], octave=-1).env(1, 0.002, 0.8, 7, 0.08, velocity=0.4).send(1, 1, 1),

        Patch("FM Bass")
        .fm(1.6, "B", octave=-1, sweep=0.2).env(2, 0.002, 0.5, 5, 0.08, velocity=0.6).send(2, 0.35, 0.35)
        .harmonics([10], octave=-1).env(1, 0.002, 1.0, 10, 0.08, velocity=0.3).send(1, 1, 1),

        Patch("Slap Bass")
        .fm(2.0, "D", octave=-1, sweep=0.5).env(2, 0.002, 0.25, 2, 0.06, velocity=0.9).send(2, 0.4, 0.4)
        .harmonics([10, 2], octave=-1).env(1, 0.002, 1.5, 3, 0.08, velocity=0.5).send(1, 1, 1)
        .noise(1500, (1, 2, 2.58)).env(3, 0.002, 0.03, 0, 0.03, velocity=0.8).send(3, 0.02, 0.02),

        Patch("Sync Bass")
        .harmonics([10, 8, 6, 5, 4, 3, 2, 2], octave=-1, sync=True, sync_pitch=7, env_sync=0.8)
        .env(1, 0.002, 0.4, 4, 0.08, velocity=0.6).send(1, 1, 1),

        Patch("Reese Bass")
        .harmonics(SAW, octave=-1).env(1, 0.005, 1.0, 10, 0.15, velocity=0.3).send(1, 1, 1)
        .fm(0.3, "A", octave=-1, detune=18).env(2, 0.005, 1.0, 10, 0.15, velocity=0.3).send(2, 0.12, 0.12)
        .chorus(1, rate_hz=0.2, sweep=3, kind="lo", mix=5).chorus(2, rate_hz=0.25, sweep=3, kind="lo", mix=5),

        Patch("Pluck Bass")
        .harmonics([10, 5, 3, 2, 1], [0, 4, 4, 3, 3, 2], octave=-1).env(1, 0.002, 0.5, 0, 0.1, velocity=0.7).send(1, 1, 1),

        Patch("Wood Bass")
        .harmonics([10, 3, 1], [0, 3, 2], octave=-1).env(1, 0.002, 1.6, 0, 0.12, velocity=0.7).send(1, 1, 1)
        .noise(300, (-1, 0, 0.5)).env(3, 0.002, 0.06, 0, 0.05, velocity=0.8).send(3, 0.05, 0.05),

        Patch("Growl Bass")
        .fm(1.8, "C", octave=-1, sweep=1.0).env(2, 0.002, 0.9, 3, 0.1, velocity=0.6).send(2, 0.3, 0.3)
        .harmonics([10], octave=-1).env(1, 0.002, 1.0, 10, 0.1, velocity=0.3).send(1, 1, 1)
        .chorus(1, rate_hz=0.9, sweep=3, delay_ms=0.5, feedback=4, kind="hi", mix=4)
        .chorus(2, rate_hz=1.1, sweep=3, delay_ms=0.7, feedback=4, kind="hi", mix=4),

        Patch("Rubber Bass")
        .harmonics([10, 4, 1], octave=-1, env_sync=0.5).env(1, 0.002, 0.3, 4, 0.08, velocity=0.7).send(1, 1, 1),

        Patch("Organ Bass")
        .harmonics([10, 6, 4], octave=-1).env(1, 0.003, 0.4, 7, 0.05, velocity=0.2).send(1, 1, 1)
        .fm(0.0, "A", octave=-1, ratio_semitones=12).env(2, 0.002, 0.15, 0, 0.05, velocity=0.2).send(2, 0.08, 0.08),

        Patch("Fat Square Bass")
        .harmonics(SQUARE, [0, 0, 3, 0, 3, 0, 3], octave=-1).env(1, 0.002, 0.6, 6, 0.1, velocity=0.5).send(1, 1, 1)
        .fm(0.0, "B", octave=-2).env(2, 0.002, 1.0, 10, 0.1, velocity=0.3).send(2, 0.1, 0.1)
        .chorus(1, rate_hz=0.4, sweep=2.5, kind="lo", mix=4).chorus(2, rate_hz=0.5, sweep=2.5, kind="lo", mix=4),

        Patch("Hollow Bass")
        .harmonics([10, 0, 5, 0, 0, 0, 2], octave=-1).env(1, 0.01, 0.8, 8, 0.15, velocity=0.4).send(1, 1, 1)
        .noise(400, (0, 0, 1)).env(3, 0.02, 0.3, 2, 0.1, velocity=0.4).send(3, 0.015, 0.015),

        Patch("Deep FM Bass")
        .fm(1.2, "B", octave=-2, ratio_semitones=12, sweep=0.4).env(2, 0.002, 0.7, 4, 0.1, velocity=0.6).send(2, 0.4, 0.4),
    ]
