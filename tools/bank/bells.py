"""Bells, mallets and other FM sounds: inharmonic modulator ratios (type G,
ratios off the octave, Free modulators) and the noise tones at inharmonic
pitches."""

from design import Patch


def ring(p, repeat=3, amount=2.5):
    return p.echo(("1/4", repeat, amount), ("1/3", repeat, amount), width=3)


def patches():
    return [
        ring(Patch("Tubular Bell")
            .fm(1.5, "G").env(2, 0.002, 4.0, 0, 2.0, velocity=0.5).send(2, 0.25, 0.25)
            .harmonics([10, 0, 3]).env(1, 0.002, 3.0, 0, 1.5, velocity=0.5).send(1, 0.6, 0.6)),

        ring(Patch("Glass Bell")
            .fm(1.2, "B", octave=1, ratio_semitones=7).env(2, 0.002, 2.5, 0, 1.5, velocity=0.6).send(2, 0.2, 0.2)
            .noise(5000, (2.2, 3.1, 3.6)).env(3, 0.002, 1.5, 0, 1.0, velocity=0.6).send(3, 0.006, 0.006), 4, 3),

        ring(Patch("Music Box")
            .fm(0.8, "D", octave=2).env(2, 0.002, 1.2, 0, 0.6, velocity=0.5).send(2, 0.25, 0.25)
            .harmonics([10, 0, 0, 2], octave=1).env(1, 0.002, 1.0, 0, 0.5, velocity=0.5).send(1, 0.5, 0.5), 3, 2),

        Patch("Vibraphone")
        .harmonics([10, 0, 0, 2.5], [0, 0, 0, 4]).env(1, 0.002, 3.0, 0, 0.8, velocity=0.7).send(1, 1, 1)
        .chorus(1, rate_hz=1.7, sweep=1.5, kind="lo+", mix=3).chorus(2, rate_hz=1.6, sweep=1.5, kind="lo+", mix=3)
        .echo(("1/3", 2, 1.5), ("1/2", 2, 1.5), width=3),

        Patch("Marimba")
        .harmonics([10, 0, 0, 4], [0, 0, 0, 5]).env(1, 0.002, 0.7, 0, 0.3, velocity=0.7).send(1, 1, 1)
        .noise(1200, (0, 2, 3.32)).env(3, 0.002, 0.05, 0, 0.04, velocity=0.8).send(3, 0.02, 0.02),

        Patch("Kalimba")
        .fm(1.0, "G").env(2, 0.002, 0.35, 0, 0.2, velocity=0.7).send(2, 0.2, 0.2)
        .harmonics([10, 0.5]).env(1, 0.002, 1.0, 0, 0.4, velocity=0.7).send(1, 1, 1)
        .echo(("1/8", 2, 1.5), ("1/4", 2, 1.5), width=2),

        ring(Patch("Gong")
            .fm(1.8, "E", octave=-1, free=True, ratio_semitones=30, detune=1.6, sweep=0.3)
            .env(2, 0.005, 5.0, 0, 3.0, velocity=0.5).send(2, 0.3, 0.3)
            .noise(600, (-1, 0.33, 1.1)).env(3, 0.01, 4.0, 0, 3.0, velocity=0.5).send(3, 0.01, 0.01), 4, 3),

        Patch("Steel Drum")
        .harmonics([10, 6, 3], [0, 2, 2]).env(1, 0.002, 1.0, 0, 0.3, velocity=0.7).send(1, 1, 1)
        .fm(0.6, "B", octave=1).env(2, 0.002, 0.3, 0, 0.15, velocity=0.7).send(2, 0.1, 0.1)
        .echo(("1/8", 2, 1.5), ("1/4", 2, 1.5), width=2),

        ring(Patch("Crystal")
            .noise(6000, (1.38, 2.21, 3.07)).env(3, 0.002, 2.0, 0, 1.5, velocity=0.6).send(3, 0.015, 0.015)
            .harmonics([10]).env(1, 0.002, 1.5, 0, 1.0, velocity=0.6).send(1, 0.4, 0.4), 4, 3),

        ring(Patch("Metal Bell")
            .fm(2.0, "G", octave=1, sweep=0.2).env(2, 0.002, 2.5, 0, 1.5, velocity=0.6).send(2, 0.25, 0.25)),

        ring(Patch("FM Chime")
            .fm(1.0, "B", octave=2, ratio_semitones=-5).env(2, 0.002, 2.0, 0, 1.2, velocity=0.6).send(2, 0.22, 0.22)
            .harmonics([10, 0, 0, 0, 1]).env(1, 0.002, 1.5, 0, 1.0, velocity=0.6).send(1, 0.4, 0.4)),

        Patch("Celesta")
        .fm(0.7, "C", octave=1).env(2, 0.002, 1.0, 0, 0.5, velocity=0.6).send(2, 0.2, 0.2)
        .harmonics([10, 2], octave=1).env(1, 0.002, 1.2, 0, 0.5, velocity=0.6).send(1, 0.6, 0.6)
        .echo(("1/3", 2, 1.5), ("1/2", 2, 1.5), width=3),

        ring(Patch("Temple Bell")
            .noise(1500, (0, 1.26, 2.07)).env(3, 0.005, 5.0, 0, 3.0, velocity=0.5).send(3, 0.02, 0.02)
            .fm(0.9, "G", octave=-1).env(2, 0.002, 4.0, 0, 3.0, velocity=0.5).send(2, 0.15, 0.15), 5, 3),

        ring(Patch("Ring Bell")
            .fm(2.0, "B", octave=2, free=True, ratio_semitones=36, detune=3, sweep=0.5).env(2, 0.002, 2.0, 0, 1.0, velocity=0.6).send(2, 0.25, 0.25)),
    ]
