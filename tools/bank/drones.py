"""Drones and effects: long swells, sweeps, sirens and resonances."""

from design import Patch


def patches():
    return [
        Patch("Deep Drone")
        .harmonics([10, 6, 5, 4, 3, 2, 2, 1], [0, 0, 1, 2, 3, 3, 3, 3], octave=-1).env(1, 3.0, 3.0, 8, 4.0, velocity=0.1).send(1, 1, 1)
        .seq(1, [0, 1, 0, -1, 1, 0, -1, 0], amount=0.15, pulses=1, sync=False, glide=1.2)
        .chorus(1, rate_hz=0.03, sweep=5, kind="lo+", mix=5).chorus(2, rate_hz=0.04, sweep=5, kind="lo+", mix=5)
        .echo(("1", 5, 3), ("1/2", 5, 3), width=4),

        Patch("Space Drone")
        .fm(1.6, "D", free=True, ratio_semitones=-12, detune=0.4).env(2, 3.0, 3.0, 8, 4.0, velocity=0.1).send(2, 0.2, 0.2)
        .harmonics([10, 0, 2]).env(1, 2.0, 3.0, 8, 4.0, velocity=0.1).send(1, 0.7, 0.7)
        .chorus(1, rate_hz=0.05, sweep=6, kind="lo+", mix=5).chorus(2, rate_hz=0.06, sweep=6, kind="lo+", mix=5)
        .echo(("1/2", 6, 4), ("1", 6, 4), width=5),

        Patch("Sync Sweep")
        .harmonics([10, 9, 8, 7, 6, 5, 4, 3], sync=True, sync_pitch=2, env_sync=1.0).env(1, 3.0, 3.0, 8, 2.0, velocity=0.2).send(1, 1, 1)
        .chorus(1, rate_hz=0.2, sweep=5, delay_ms=1.0, feedback=6, kind="hi", mix=5)
        .chorus(2, rate_hz=0.25, sweep=5, delay_ms=1.4, feedback=6, kind="hi", mix=5)
        .echo(("1/4", 4, 3), ("1/3", 4, 3), width=3),

        Patch("Laser")
        .harmonics([10, 6, 4, 3], sync=True, sync_pitch=24, env_sync=1.0).env(1, 0.002, 0.25, 0, 0.15, velocity=0.6).send(1, 1, 1)
        .fm(1.5, "C", octave=2, sweep=1.5).env(2, 0.002, 0.2, 0, 0.1, velocity=0.6).send(2, 0.1, 0.1)
        .echo(("1/8", 4, 3), ("1/16", 4, 3), width=5),

        Patch("Siren")
        .harmonics([10, 0, 3, 0, 1.5]).env(1, 0.05, 1.0, 10, 0.4, velocity=0.3).send(1, 1, 1)
        .seq(1, [0, 7] * 4, amount=1.0, pulses=2, sync=True, glide=0.25)
        .echo(("1/4", 3, 2.5), ("1/3", 3, 2.5), width=3),

        # A receiver tuned between stations: static whose noise tones hop every
        # 1/64 bar, and a heterodyne whistle that glides as the dial turns,
        # warbled by a mains-like hum (Free modulators near 49 Hz).
        Patch("Radio Noise")
        .noise(2000, (1.3, 2.4, 3.5)).env(3, 0.05, 1.0, 9, 0.4, velocity=0.3).send(3, 0.03, 0.03)
        .seq(3, [0, 9, -4, 12, -9, 5, -12, 2], amount=1.0, pulses=64, sync=False)
        .fm(1.0, "A", octave=1, free=True, ratio_semitones=22).env(2, 0.3, 1.0, 8, 0.4, velocity=0.3).send(2, 0.06, 0.06)
        .seq(2, [0, 12, -5, 19, 7, -12, 3, 10], amount=1.0, pulses=4, sync=False, glide=0.3)
        .chorus(1, rate_hz=0.15, sweep=5, delay_ms=0.6, feedback=5, kind="hi", mix=4)
        .chorus(2, rate_hz=0.2, sweep=5, delay_ms=0.9, feedback=5, kind="hi", mix=4),

        Patch("Metal Drone")
        .noise(2000, (0.1, 1.32, 2.27)).env(3, 2.0, 3.0, 9, 3.0, velocity=0.2).send(3, 0.03, 0.03)
        .chorus(1, rate_hz=0.04, sweep=4, delay_ms=1.1, feedback=8, kind="hi", mix=6)
        .chorus(2, rate_hz=0.05, sweep=4, delay_ms=1.7, feedback=8, kind="hi", mix=6)
        .echo(("1/2", 5, 3), ("1", 5, 3), width=4),

        Patch("Underwater")
        .harmonics([10, 1.5], octave=-1).env(1, 0.5, 2.0, 9, 1.5, velocity=0.3).send(1, 1, 1)
        .noise(300, (0, 1, 1.5)).env(3, 0.5, 2.0, 6, 1.5, velocity=0.3).send(3, 0.02, 0.02)
        .seq(3, [0, 5, 12, 3, 8, -2, 10, 1], amount=1.0, pulses=8, sync=False, glide=0.2)
        .chorus(1, rate_hz=0.15, sweep=7, kind="lo+", mix=7).chorus(2, rate_hz=0.19, sweep=7, kind="lo+", mix=7)
        .echo(("1/3", 4, 3), ("1/2", 4, 3), width=5),

        Patch("Comb Resonator")
        .noise(5000, (1, 2.5, 3.5)).env(3, 0.3, 2.0, 8, 1.5, velocity=0.3).send(3, 0.015, 0.015)
        .harmonics([10, 3]).env(1, 0.3, 2.0, 6, 1.5, velocity=0.3).send(1, 0.5, 0.5)
        .chorus(1, rate_hz=0.02, sweep=1, delay_ms=1.8, feedback=9, kind="hi", mix=7)
        .chorus(2, rate_hz=0.03, sweep=1, delay_ms=1.2, feedback=9, kind="hi", mix=7),

        Patch("Riser")
        .harmonics([10, 3, 1], [0, 6, 7, 7, 7, 7, 6, 6], sync=True, sync_pitch=0, env_sync=1.0)
        .env(1, 4.0, 3.0, 10, 1.0, velocity=0.1).send(1, 1, 1)
        .noise(4000, (1, 2, 3)).env(3, 4.0, 3.0, 10, 1.0, velocity=0.1).send(3, 0.01, 0.01)
        .echo(("1/8", 4, 3), ("1/4", 4, 3), width=4),
    ]
