"""Basses: Osc 1 and Osc 2 an octave or two down, quick attacks."""

from design import Patch

SAW = [10, 5, 3.3, 2.5, 2, 1.7, 1.4, 1.25]
SQUARE = [10, 0, 3.3, 0, 2, 0, 1.4, 0]


def patches():
    return [
        Patch("Sub Bass")
        .harmonics([10, 1.2], octave=-1).env(1, 0.004, 1.0, 10, 0.08, velocity=0.3).send(1, 1, 1),

        # Soft and warm: a slow-ish onset, a little second harmonic, a gentle
        # 1:1 FM layer and chorus.
        Patch("Round Bass")
        .harmonics([10, 3, 0.8], octave=-1).env(1, 0.025, 1.5, 8, 0.25, velocity=0.4).send(1, 1, 1)
        .fm(0.4, "B", octave=-1).env(2, 0.03, 1.0, 5, 0.25, velocity=0.4).send(2, 0.12, 0.12)
        .chorus(1, rate_hz=0.3, sweep=2, kind="lo", mix=3).chorus(2, rate_hz=0.37, sweep=2, kind="lo", mix=3),

        # A saw that snaps shut within a beat, leaving a round 1:1 FM body.
        Patch("Saw Bass")
        .harmonics(SAW, [0, 0, 2, 3, 4, 4, 4, 4], octave=-1).env(1, 0.002, 0.3, 0, 0.08, velocity=0.6).send(1, 1, 1)
        .fm(1.2, "B", octave=-1).env(2, 0.002, 0.6, 6, 0.08, velocity=0.4).send(2, 0.3, 0.3),

        # A plain square, dry and steady: the chiptune bass.
        Patch("Square Bass")
        .harmonics(SQUARE, octave=-1).env(1, 0.002, 1.0, 10, 0.04, velocity=0.0).send(1, 1, 1),

        # The sustained 1:1 FM bass: bright and even, its modulators steady so
        # that every partial stays harmonic, a sine under it.
        Patch("FM Bass")
        .fm(2.0, "B", octave=-1).env(2, 0.002, 0.5, 7, 0.06, velocity=0.5).send(2, 0.35, 0.35)
        .harmonics([10], octave=-1).env(1, 0.002, 1.0, 10, 0.06, velocity=0.3).send(1, 0.6, 0.6),

        Patch("Slap Bass")
        .fm(2.0, "D", octave=-1, sweep=0.5).env(2, 0.002, 0.25, 2, 0.06, velocity=0.9).send(2, 0.4, 0.4)
        .harmonics([10, 2], octave=-1).env(1, 0.002, 1.5, 3, 0.08, velocity=0.5).send(1, 1, 1)
        .noise(1500, (1, 2, 2.58)).env(3, 0.002, 0.03, 0, 0.03, velocity=0.8).send(3, 0.02, 0.02),

        Patch("Sync Bass")
        .harmonics([10, 8, 6, 5, 4, 3, 2, 2], octave=-1, sync=True, sync_pitch=7, env_sync=0.8)
        .env(1, 0.002, 0.4, 4, 0.08, velocity=0.6).send(1, 1, 1),

        # Two saws a few cents apart beating slowly, wide and sustained: Osc 2's
        # Key-tracked type A adds its detuned modulators to the carrier.
        Patch("Reese Bass")
        .harmonics([10, 5, 3.3, 2, 1, 0.5], octave=-1).env(1, 0.03, 1.0, 10, 0.3, velocity=0.2).send(1, 1, 0.3)
        .seq(1, [1, -1, 0.5, -0.5, 1, -1, 0.5, -0.5], amount=0.15, pulses=2, sync=False, glide=0.5)
        .fm(0.8, "A", octave=-1, detune=20).env(2, 0.03, 1.0, 10, 0.3, velocity=0.2).send(2, 0.1, 0.3)
        .chorus(1, rate_hz=0.12, sweep=2, kind="lo+", mix=6).chorus(2, rate_hz=0.17, sweep=2, kind="lo+", mix=6),

        Patch("Pluck Bass")
        .harmonics([10, 5, 3, 2, 1], [0, 4, 4, 3, 3, 2], octave=-1).env(1, 0.002, 0.5, 0, 0.1, velocity=0.7).send(1, 1, 1),

        # An upright: a dark plucked string with a knock of the body under the
        # finger and a quick fall into pitch.
        Patch("Wood Bass")
        .harmonics([10, 3, 1, 0.3], [0, 3, 3, 2], octave=-1).env(1, 0.002, 1.0, 0, 0.12, velocity=0.7).send(1, 1, 1)
        .glide_in(1, 0.5, 0.02)
        .noise(250, (-1, -0.5, 0)).env(3, 0.002, 0.1, 0, 0.06, velocity=0.8).send(3, 0.12, 0.12),

        Patch("Growl Bass")
        .fm(1.8, "C", octave=-1, sweep=1.0).env(2, 0.002, 0.9, 3, 0.1, velocity=0.6).send(2, 0.3, 0.3)
        .harmonics([10], octave=-1).env(1, 0.002, 1.0, 10, 0.1, velocity=0.3).send(1, 1, 1)
        .chorus(1, rate_hz=0.9, sweep=3, delay_ms=0.5, feedback=4, kind="hi", mix=4)
        .chorus(2, rate_hz=1.1, sweep=3, delay_ms=0.7, feedback=4, kind="hi", mix=4),

        # A bouncing bass: every note drops into pitch from a fifth above, its
        # 1:1 FM snap fading as it lands.
        Patch("Rubber Bass")
        .harmonics([10, 5, 2], octave=-1).env(1, 0.002, 0.5, 6, 0.1, velocity=0.6).send(1, 1, 1)
        .glide_in(1, 7, 0.04)
        .fm(1.4, "B", octave=-1).env(2, 0.002, 0.25, 0, 0.05, velocity=0.7).send(2, 0.25, 0.25)
        .glide_in(2, 7, 0.04),

        # A pedal organ: 16' and 8' held flat with a quiet 4', a percussive
        # twelfth that dies away (Osc 2's Key-tracked type A adds its
        # modulators a twelfth up) and a click of key contact; dry.
        Patch("Organ Bass")
        .harmonics([10, 7, 0, 3], octave=-1).env(1, 0.002, 1.0, 10, 0.03, velocity=0.0).send(1, 1, 1)
        .fm(0.0, "A", octave=-1, ratio_semitones=19).env(2, 0.002, 0.3, 0, 0.03, velocity=0.0).send(2, 0.3, 0.3)
        .noise(3000, (2, 3, 4)).env(3, 0.002, 0.015, 0, 0.01, velocity=0.0).send(3, 0.03, 0.03),

        # A square over an FM square an octave below (type D: modulators at
        # twice the carrier give odd harmonics), its modulators detuned so
        # that the partials beat, spread by both choruses.
        Patch("Fat Square Bass")
        .harmonics(SQUARE, [0, 0, 3, 0, 3, 0, 3]).env(1, 0.002, 0.6, 5, 0.12, velocity=0.5).send(1, 1, 0.5)
        .fm(1.0, "D", octave=-1, detune=14).env(2, 0.002, 0.9, 8, 0.12, velocity=0.5).send(2, 0.3, 0.4)
        .chorus(1, rate_hz=0.4, sweep=4, kind="lo", mix=4).chorus(2, rate_hz=0.5, sweep=4, kind="lo", mix=4),

        Patch("Hollow Bass")
        .harmonics([10, 0, 5, 0, 0, 0, 2], octave=-1).env(1, 0.01, 0.8, 8, 0.15, velocity=0.4).send(1, 1, 1)
        .noise(400, (0, 0, 1)).env(3, 0.02, 0.3, 2, 0.1, velocity=0.4).send(3, 0.015, 0.015),

        # A deep FM bass two octaves down, hollow with the odd harmonics of
        # type D, sustained, with a slow and shallow vibrato.
        Patch("Deep FM Bass")
        .fm(1.6, "D", octave=-2).env(2, 0.03, 2.0, 9, 0.3, velocity=0.4).send(2, 0.4, 0.4)
        .seq(2, [0, 0.5, 0, -0.5] * 2, amount=0.2, pulses=8, sync=True, glide=0.12)
        .echo(("1/8", 1, 1), ("1/8", 1, 1)),
    ]
