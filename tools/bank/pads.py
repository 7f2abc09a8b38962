"""Pads: slow attacks, long releases, both choruses and a wide echo."""

from design import Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]


def wide(p, rate_left=0.3, rate_right=0.37, sweep=4, kind="lo", mix=5):
    return p.chorus(1, rate_hz=rate_left, sweep=sweep, kind=kind, mix=mix).chorus(2, rate_hz=rate_right, sweep=sweep, kind=kind, mix=mix)


def space(p, amount=3, repeat=4):
    return p.echo(("1/3", repeat, amount), ("1/2", repeat, amount), width=3)


def patches():
    return [
        space(wide(Patch("Warm Pad")
            .harmonics([10, 5, 3, 2, 1, 0.5]).env(1, 0.6, 2.0, 8, 1.2, velocity=0.3).send(1, 1, 1)
            .fm(0.0, "A", octave=-1, detune=8).env(2, 0.8, 2.0, 8, 1.2, velocity=0.3).send(2, 0.08, 0.08))),

        # The string machine: a bright saw doubled an octave up by a 1:1 FM
        # voice, thickened by two quick ensemble choruses.
        space(wide(Patch("String Pad")
            .harmonics(SAW, [0, 0, 1, 2, 2, 2, 2, 2]).env(1, 0.5, 2.0, 9, 1.0, velocity=0.3).send(1, 1, 1)
            .fm(1.4, "B", octave=1).env(2, 0.6, 2.0, 9, 1.0, velocity=0.3).send(2, 0.15, 0.15),
            0.8, 1.1, 4, "lo", 6)),

        space(wide(Patch("Glass Pad")
            .harmonics([10, 0, 0, 3, 0, 0, 0, 2]).env(1, 0.8, 2.0, 8, 1.5, velocity=0.3).send(1, 1, 1)
            .noise(4000, (2, 3, 3.32)).env(3, 1.0, 2.0, 8, 1.5, velocity=0.3).send(3, 0.015, 0.015), mix=4), 3.5, 5),

        space(wide(Patch("Choir Pad")
            .harmonics([6, 8, 10, 4, 6, 2, 1, 1]).env(1, 0.5, 2.0, 9, 1.0, velocity=0.3).send(1, 1, 1)
            .noise(1200, (1.58, 2.32, 3.17)).env(3, 0.4, 2.0, 6, 1.0, velocity=0.3).send(3, 0.012, 0.012),
            0.5, 0.62, 5, "lo", 6)),

        space(wide(Patch("Sweep Pad")
            .harmonics([10, 0.5, 0.3], [0, 6, 8, 8, 8, 7, 6, 6]).env(1, 2.5, 3.0, 6, 1.5, velocity=0.2).send(1, 1, 1),
            0.1, 0.13, 6, "lo", 6)),

        space(wide(Patch("Dark Pad")
            .harmonics([10, 6, 3, 1], octave=-1).env(1, 0.7, 2.0, 9, 1.5, velocity=0.3).send(1, 1, 1)
            .fm(0.3, "B", octave=-1).env(2, 1.0, 3.0, 5, 1.5, velocity=0.3).send(2, 0.06, 0.06), mix=6)),

        space(wide(Patch("Shimmer Pad")
            .harmonics([10, 3, 1]).env(1, 0.6, 2.0, 8, 1.5, velocity=0.3).send(1, 0.8, 0.8)
            .fm(0.2, "A", octave=1, ratio_semitones=12, detune=12).env(2, 1.2, 3.0, 6, 2.0, velocity=0.3).send(2, 0.08, 0.08)),
            4, 6),

        space(wide(Patch("Air Pad")
            .noise(2500, (0, 1, 2)).env(3, 1.0, 2.0, 9, 1.5, velocity=0.3).send(3, 0.02, 0.02)
            .harmonics([10]).env(1, 1.0, 2.0, 8, 1.5, velocity=0.3).send(1, 0.5, 0.5), mix=6)),

        space(wide(Patch("Breathing Pad")
            .noise(1500, (0, 1.58, 2.32)).env(3, 0.8, 2.0, 9, 1.5, velocity=0.3).send(3, 0.02, 0.02)
            .seq(3, [0, 1, 0, -1, 0, 1, 0, -1], amount=0.3, pulses=2, sync=False, glide=0.6)
            .harmonics([10, 4, 2]).env(1, 0.8, 2.0, 8, 1.5, velocity=0.3).send(1, 0.7, 0.7), 0.2, 0.25)),

        space(wide(Patch("Motion Pad")
            .harmonics([10, 4, 2, 1]).env(1, 0.5, 2.0, 8, 1.2, velocity=0.3).send(1, 1, 1)
            .fm(0.8, "C", octave=1, sweep=0.3).env(2, 0.8, 2.0, 7, 1.2, velocity=0.3).send(2, 0.06, 0.06)
            .seq(2, [0, 7, 12, 5, 0, 12, 7, 3], amount=1.0, pulses=4, sync=False, glide=0.15))),

        # Warm and slow: a soft saw over a detuned sub-octave, drifting in pitch
        # as old oscillators do, in a deep slow chorus.
        space(wide(Patch("Analog Pad")
            .harmonics([10, 5, 3, 2, 1.2, 0.8, 0.5, 0.3], [0, 1, 1, 1, 1, 1, 1, 1]).env(1, 0.9, 2.0, 9, 1.6, velocity=0.3).send(1, 1, 1)
            .seq(1, [1, -1, 0.5, -0.5, 1, 0, -1, 0.5], amount=0.12, pulses=1, sync=False, glide=1.0)
            .fm(0.3, "A", octave=-1, detune=15).env(2, 1.1, 2.0, 9, 1.6, velocity=0.3).send(2, 0.12, 0.12),
            0.25, 0.33, 6, "lo", 6)),

        Patch("Nebula")
        .harmonics([10, 2, 4, 1, 2]).env(1, 1.2, 3.0, 8, 2.5, velocity=0.2).send(1, 1, 1)
        .noise(5000, (3, 3.58, 4)).env(3, 1.5, 3.0, 7, 2.5, velocity=0.2).send(3, 0.008, 0.008)
        .chorus(1, rate_hz=0.07, sweep=3, kind="lo+", mix=6).chorus(2, rate_hz=0.09, sweep=3.5, kind="lo+", mix=6)
        .echo(("1/2", 6, 4), ("1/3", 6, 4), width=5),

        # A soft section: a mellowed saw bowed gently, its rosin noise, a
        # player's vibrato, a light chorus and a little room.
        space(Patch("Soft Strings")
            .harmonics([10, 6, 4.5, 3.5, 2.5, 2, 1.5, 1]).env(1, 0.45, 2.0, 9, 0.8, velocity=0.5).send(1, 1, 1)
            .noise(2500, (0, 1, 2)).env(3, 0.3, 2.0, 6, 0.8, velocity=0.5).send(3, 0.03, 0.03)
            .seq(1, [1, -1] * 4, amount=0.15, pulses=24, sync=False, glide=0.04)
            .seq(3, [1, -1] * 4, amount=0.15, pulses=24, sync=False, glide=0.04)
            .chorus(1, rate_hz=0.3, sweep=1.5, kind="lo", mix=2).chorus(2, rate_hz=0.4, sweep=1.5, kind="lo", mix=2), 2, 3),

        space(Patch("Frozen Pad")
            .harmonics([10, 6, 4, 3, 2]).env(1, 0.8, 2.0, 9, 1.5, velocity=0.3).send(1, 1, 1)
            .chorus(1, rate_hz=0.05, sweep=6, delay_ms=1.5, feedback=7, kind="hi", mix=6)
            .chorus(2, rate_hz=0.06, sweep=6, delay_ms=1.9, feedback=7, kind="hi", mix=6)),

        space(wide(Patch("Cathedral Pad")
            .harmonics([8, 10, 4, 6, 0, 3, 0, 4], octave=-1).env(1, 0.7, 2.0, 10, 2.5, velocity=0.1).send(1, 1, 1)
            .noise(3000, (2, 3, 4)).env(3, 1.5, 2.0, 7, 2.5, velocity=0.1).send(3, 0.006, 0.006), mix=3), 5, 6),

        space(wide(Patch("Bell Pad")
            .fm(1.2, "G", octave=1).env(2, 0.6, 3.0, 5, 2.0, velocity=0.3).send(2, 0.12, 0.12)
            .harmonics([10, 2]).env(1, 0.9, 2.0, 8, 2.0, velocity=0.3).send(1, 0.8, 0.8))),
    ]
