"""The vocabulary in which the factory patches are written.

A Patch starts from a clean slate (every source silent and dry, sequencers
still, echo off) and each method switches on one part of the voice in the
units a sound designer thinks in: seconds, hertz, semitones, fractions of a
send. The methods turn these into the knob values of the bank table, whose
units are those the instrument's panel shows as numbers."""

import math

from params import CHOICES, DEFAULTS, RANGES

CLOCK_DIVISIONS = [1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64]  # pulses per bar
ECHO_TIMES = ["1/16", "1/8", "1/4", "1/3", "1/2", "1", "2", "4"]  # bars
CHORUS_TYPES = ["hi", "lo", "lo+"]
FM_TYPES = "ABCDEFG"
SEND_RANGES = {1: 3.1, 2: 10.0, 3: 10.0}  # full scale of each oscillator's sends


def pitch_of(hz):
    """The instrument's pitch scale: octaves, 5 = A 440 Hz."""
    return math.log2(hz / 440.0) + 5.0


def time_knob(seconds):
    """An envelope time knob showing `seconds` (knob^3 / 200 + 2 ms)."""
    return (max(seconds - 0.002, 0.0) * 200.0) ** (1.0 / 3.0)


def glide_knob(seconds):
    """A sequencer glide knob showing `seconds` (None: no glide)."""
    if seconds is None:
        return 2.0
    return pitch_of(1.0 / (2.0 * math.pi * seconds))


class Patch:
    def __init__(self, name):
        self.name = name
        self.values = dict(DEFAULTS)
        self._clean_slate()

    def _set(self, key, value):
        self.values[key] = value

    def _clean_slate(self):
        v = self.values
        v["osc1Octave"] = 0.0
        for n in range(1, 9):
            v[f"harm{n}"] = 0.0
            v[f"harmEnv{n}"] = 0.0
        v.update(osc1Sync=0, syncPitch=0.0, envSync=0.0)
        v.update(osc2Octave=0.0, fmDepth=0.0, fmDetune=0.0, fmFreq=0.0, fmType=1, fmFix=0, fmSweep=0.0)
        v.update(noiseCutoff=7.0, res1Pitch=0.0, res2Pitch=1.0, res3Pitch=2.0, res1Level=1.0, res2Level=1.0, res3Level=1.0)
        for osc in (1, 2, 3):
            self.env(osc, 0.002, 1.0, 10, 0.3)
            self.send(osc, 0, 0)
        for s in (1, 2, 3):
            self.seq(s, [0] * 8, amount=0.0)
        self.chorus(1, mix=0)
        self.chorus(2, mix=0)
        self.echo_off()
        v["volume"] = DEFAULTS["volume"]

    # Osc 1: eight harmonics, their envelope amounts, hard sync.
    def harmonics(self, levels, env_amounts=(), octave=0, sync=False, sync_pitch=0.0, env_sync=0.0):
        """levels and env_amounts on the knob scale 0..10, from harmonic 1 up;
        sync_pitch in semitones above the master; env_sync in octaves."""
        for n in range(8):
            self._set(f"harm{n + 1}", levels[n] if n < len(levels) else 0.0)
            self._set(f"harmEnv{n + 1}", env_amounts[n] if n < len(env_amounts) else 0.0)
        self._set("osc1Octave", float(octave))
        self._set("osc1Sync", 1 if sync else 0)
        self._set("syncPitch", sync_pitch / 12.0)
        self._set("envSync", env_sync)
        return self

    # Osc 2: three operators, Mod 2 -> Mod 1 -> Carrier.
    def fm(self, depth, fm_type="B", ratio_semitones=0, octave=0, free=False, sweep=0.0, detune=0.0):
        """depth 0..2 (FM Depth); ratio in semitones of the modulators above
        the carrier (Key) or above 13.75 Hz (Free); sweep in octaves at full
        Env 2; detune in cents (Key) or in 1/500 of those (Free)."""
        self._set("fmDepth", depth)
        self._set("fmType", FM_TYPES.index(fm_type))
        self._set("fmFreq", ratio_semitones / 12.0)
        self._set("osc2Octave", float(octave))
        self._set("fmFix", 1 if free else 0)
        self._set("fmSweep", sweep)
        self._set("fmDetune", detune / 1200.0)
        return self

    # Osc 3: pink noise through the Noise Filter ringing three tones.
    def noise(self, cutoff_hz, tones=(0.0, 1.0, 2.0), levels=(1.0, 1.0, 1.0)):
        """tones in octaves above the note."""
        self._set("noiseCutoff", pitch_of(cutoff_hz))
        for i in range(3):
            self._set(f"res{i + 1}Pitch", tones[i])
            self._set(f"res{i + 1}Level", levels[i])
        return self

    def env(self, osc, attack, decay, sustain, release, velocity=0.5):
        """Times in seconds as the knobs show them, sustain 0..10, velocity
        the share of the output that follows velocity (0..1)."""
        base = {1: "env1", 2: "env2", 3: "env3"}[osc]
        self._set(base + "A", time_knob(attack))
        self._set(base + "D", time_knob(decay))
        self._set(base + "S", float(sustain))
        self._set(base + "R", time_knob(release))
        self._set(base + "Vel", 10.0 * (1.0 - velocity))
        return self

    def send(self, osc, left, right):
        """Shares 0..1 of the oscillator's full send to Chorus 1 and Chorus 2."""
        full = SEND_RANGES[osc]
        self._set(f"osc{osc}Left", left * full)
        self._set(f"osc{osc}Right", right * full)
        return self

    def seq(self, n, semitones, amount=1.0, pulses=16, sync=True, glide=None, timed=None):
        """Eight steps in semitones (-12..12; scaled by amount), pulses per bar,
        sync = Sync Start (each note starts at step 1), glide in seconds,
        timed = seconds after which a note's sequence stops."""
        p = f"seq{n}"
        for k, semis in enumerate(semitones):
            self._set(f"{p}Step{k + 1}", semis / 12.0)
        self._set(p + "Amount", amount)
        self._set(p + "Divide", CLOCK_DIVISIONS.index(pulses))
        self._set(p + "Sync", 1 if sync else 0)
        self._set(p + "Glide", glide_knob(glide))
        self._set(p + "TimeLen", 10.0 if timed is None else timed * 10.0)
        self._set(p + "Timed", 0 if timed is None else 1)
        return self

    def glide_in(self, n, semitones, glide):
        """Every note starts `semitones` off its pitch and glides onto it (glide
        in seconds): sequencer n holds the offset on step 1 until the clock's
        next pulse, at most 1/64 bar later, and stops on a step at the note's
        pitch."""
        return self.seq(n, [semitones] + [0] * 7, amount=1.0, pulses=64, glide=glide, timed=0.2)

    def chorus(self, n, rate_hz=0.5, sweep=3.0, delay_ms=1.0, feedback=2.0, kind="lo", mix=5.0):
        """rate of the LFO in Hz; sweep 0..10 of the type's range (hi 1 ms,
        lo 10 ms, lo+ 100 ms); delay_ms the base delay 0.2..2 ms; feedback
        0..9; mix 0 (dry) .. 10 (only the delayed signal)."""
        p = f"cho{n}"
        self._set(p + "Rate", pitch_of(rate_hz))
        self._set(p + "Sweep", sweep)
        self._set(p + "Tone", delay_ms * 5.0)
        self._set(p + "Feedback", feedback)
        self._set(p + "Type", CHORUS_TYPES.index(kind))
        self._set(p + "Mix", mix)
        return self

    def echo(self, left=("1/4", 3.0, 3.0), right=("1/8", 3.0, 3.0), width=0.0):
        """Each side as (time in bars, repeat 0..8, amount 0..10)."""
        for side, (time, repeat, amount) in (("L", left), ("R", right)):
            self._set(f"echo{side}Time", ECHO_TIMES.index(time))
            self._set(f"echo{side}Repeat", repeat)
            self._set(f"echo{side}Amount", amount)
        self._set("echoWidth", width)
        self._set("echoOn", 1)
        return self

    def echo_off(self):
        self.echo()
        self._set("echoOn", 0)
        return self

    def volume(self, knob):
        self._set("volume", knob)
        return self

    def row(self, ids):
        """The patch's table row: its name and each value, limited to its range."""
        fields = [self.name]
        for key in ids:
            low, high = RANGES[key]
            value = min(max(self.values[key], low), high)
            if key in CHOICES:
                fields.append(str(int(round(value))))
            else:
                fields.append(format_number(value))
        return ",".join(fields)


def format_number(value):
    """Shortest plain text for a value, at most six decimals."""
    text = f"{round(value, 6):.6f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Defaults(Patch):
    """The first patch: every parameter at its default, as the instrument starts."""

    def _clean_slate(self):
        pass
