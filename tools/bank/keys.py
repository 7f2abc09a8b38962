"""Keys: the instrument's own default sound, pianos, organs and other keyboards."""

from design import Defaults, Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]


def drawbars(p, levels):
    """Osc 1 an octave down, so harmonic 1 is the 16' bar and harmonic 2 the 8'."""
    return p.harmonics(levels, octave=-1).env(1, 0.003, 1.0, 10, 0.03, velocity=0.0)


def patches():
    return [
        Defaults("First Light"),

        Patch("Tine Piano")
        .harmonics([10, 1.5, 0.6], [0, 3, 2]).env(1, 0.002, 3.0, 0, 0.5, velocity=0.7).send(1, 1, 1)
        .fm(0.9, "B", octave=2).env(2, 0.002, 0.35, 0, 0.2, velocity=0.8).send(2, 0.25, 0.25)
        .chorus(1, rate_hz=0.7, sweep=2, kind="lo", mix=4).chorus(2, rate_hz=0.9, sweep=2.5, kind="lo", mix=4),

        Patch("Bark Keys")
        .harmonics([10, 2, 0.5]).env(1, 0.002, 2.5, 1, 0.4, velocity=0.6).send(1, 1, 1)
        .fm(1.8, "B", sweep=0.3).env(2, 0.002, 0.9, 1.5, 0.3, velocity=0.9).send(2, 0.3, 0.3)
        .chorus(1, rate_hz=0.5, sweep=3, kind="lo", mix=3).chorus(2, rate_hz=0.6, sweep=3, kind="lo", mix=3),

        Patch("Electric Grand")
        .harmonics([10, 6, 4, 3, 2, 1.5, 1, 0.8], [0, 2, 3, 3, 3, 2, 2, 2]).env(1, 0.002, 3.5, 0, 0.6, velocity=0.7).send(1, 1, 1)
        .fm(0.6, "C", octave=1).env(2, 0.002, 0.5, 0, 0.3, velocity=0.8).send(2, 0.15, 0.15)
        .chorus(1, rate_hz=0.4, sweep=1.5, kind="lo", mix=3).chorus(2, rate_hz=0.5, sweep=1.5, kind="lo", mix=3),

        drawbars(Patch("Drawbar Organ"), [8, 8, 4, 6, 0, 3, 0, 5]).send(1, 1, 1)
        .chorus(1, rate_hz=1.5, sweep=1.2, kind="lo+", mix=4).chorus(2, rate_hz=1.3, sweep=1.5, kind="lo+", mix=4),

        drawbars(Patch("Jazz Organ"), [8, 8, 8]).send(1, 1, 1)
        .fm(0.0, "A", ratio_semitones=19).env(2, 0.002, 0.45, 0, 0.05, velocity=0.0).send(2, 0.12, 0.12)
        .chorus(1, rate_hz=1.2, sweep=1.0, kind="lo+", mix=3).chorus(2, rate_hz=1.0, sweep=1.2, kind="lo+", mix=3),

        Patch("Church Organ")
        .harmonics([6, 10, 5, 8, 3, 6, 2, 7], octave=-1).env(1, 0.08, 1.0, 10, 0.6, velocity=0.0).send(1, 1, 1)
        .noise(2000, (1, 2, 3)).env(3, 0.01, 0.12, 0, 0.1, velocity=0.0).send(3, 0.02, 0.02)
        .echo(("1/3", 5, 3.5), ("1/2", 5, 3.5), width=3),

        Patch("Harpsichord")
        .harmonics([6, 8, 7, 9, 6, 7, 5, 6], [0, 0, 2, 2, 3, 3, 4, 4], sync=True, sync_pitch=19, env_sync=0.6)
        .env(1, 0.002, 2.0, 0, 0.15, velocity=0.2).send(1, 1, 1)
        .fm(0.6, "B", octave=1).env(2, 0.002, 1.6, 0, 0.12, velocity=0.2).send(2, 0.06, 0.06)
        .chorus(1, rate_hz=0.3, sweep=2, delay_ms=0.6, kind="hi", mix=3).chorus(2, rate_hz=0.35, sweep=2, delay_ms=0.8, kind="hi", mix=3),

        Patch("Clav Keys")
        .harmonics([4, 9, 3, 8, 6, 7, 5, 6], [0, 0, 3, 0, 3, 0, 4, 3], sync=True, sync_pitch=7, env_sync=0.4)
        .env(1, 0.002, 0.4, 1, 0.05, velocity=0.8).send(1, 1, 1)
        .chorus(1, rate_hz=0.8, sweep=4, delay_ms=0.5, feedback=3, kind="hi", mix=3)
        .chorus(2, rate_hz=0.9, sweep=4, delay_ms=0.7, feedback=3, kind="hi", mix=3),

        Patch("Felt Piano")
        .harmonics([10, 3, 1.5, 0.8], [0, 4, 3, 2]).env(1, 0.002, 3.0, 0, 0.5, velocity=0.8).send(1, 1, 1)
        .noise(800, (0, 1, 1.58)).env(3, 0.002, 0.08, 0, 0.05, velocity=0.8).send(3, 0.03, 0.03)
        .echo(("1/8", 2, 1.5), ("1/4", 2, 1.5), width=2),

        Patch("Toy Piano")
        .harmonics([10, 4]).env(1, 0.002, 1.2, 0, 0.3, velocity=0.5).send(1, 1, 1)
        .fm(1.0, "G", octave=1).env(2, 0.002, 0.8, 0, 0.3, velocity=0.5).send(2, 0.2, 0.2)
        .echo(("1/8", 2, 2), ("1/8", 2, 2)),

        Patch("Reed Piano")
        .harmonics([10, 1, 6, 0.5, 3, 0, 1.5], [0, 0, 6, 0, 5, 0, 4]).env(1, 0.002, 2.5, 3, 0.25, velocity=0.7).send(1, 1, 1)
        .chorus(1, rate_hz=1.6, sweep=2, kind="lo", mix=4).chorus(2, rate_hz=1.7, sweep=2, kind="lo", mix=4),

        # Musette: three reeds, one in tune and two detuned either side of it
        # (Osc 2's Key-tracked type A), beating against each other.
        Patch("Accordion")
        .harmonics([7, 9, 8, 7, 6, 5, 4, 4]).env(1, 0.06, 1.0, 10, 0.1, velocity=0.3).send(1, 1, 1)
        .fm(0.0, "A", detune=16).env(2, 0.06, 1.0, 10, 0.1, velocity=0.3).send(2, 0.35, 0.35),

        # A polysynth stab: a synced bite that dies within half a second over a
        # soft, detuned body that holds, spread wide.
        Patch("Poly Keys")
        .harmonics([10, 6, 4, 3, 2, 1.5, 1, 0.8], sync=True, sync_pitch=12, env_sync=0.25)
        .env(1, 0.002, 0.6, 0, 0.3, velocity=0.6).send(1, 1, 0.6)
        .fm(0.5, "A", detune=10).env(2, 0.002, 1.0, 6, 0.3, velocity=0.6).send(2, 0.12, 0.2)
        .chorus(1, rate_hz=0.6, sweep=4, kind="lo", mix=5).chorus(2, rate_hz=0.8, sweep=4, kind="lo", mix=5)
        .echo(("1/8", 2, 1.5), ("1/4", 2, 1.5), width=2),
    ]
