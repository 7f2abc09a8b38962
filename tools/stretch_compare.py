#!/usr/bin/env python3
"""Measures Keep Length against other pitch shifters on the same signals.

    python3 tools/stretch_compare.py build/tools/vespra-render [--today OLD/vespra-render]

Writes test signals (48 kHz), transposes each through Vespra 26's sampler in
Keep Length mode (vespra-render --sample, only the sampler sounding, effects
off), through Rubber Band's command-line tool (R2 and R3 engines, with its
formant option for the voice) and through SoundTouch's soundstretch when they
are installed, and prints one table: a row per measure, a column per shifter.
--today adds a column for a second build of the renderer (today's code), so
that old and new figures stand side by side.

The measures:
- click spread: time (ms) in which a click's 1 ms energy stays within 20 dB of
  its peak, at -12, +7 and +12 semitones;
- before a click: energy in the 60 ms before the click's peak against the 60 ms
  from it (dB), at the same transpositions;
- drum loop pre-echo: energy in the 40 ms before each hit against the 40 ms
  from it, summed over the hits of a synthetic drum loop at -12 semitones (dB);
- tone sidebands: what a pure 440 Hz tone transposed by +1, +7, +12 and +24
  semitones has beside the one sinusoid fitted to its steady part (dB);
- voice crest loss: the crest (mean peak per pitch period against RMS) of an
  ideal resynthesis of a pulse voice through fixed formants at the new pitch,
  less that of the transposed voice (dB), at -5, +5 and +12 semitones.
Rubber Band and SoundTouch serve this comparison only; the instrument never
uses them."""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 48000
ROOT = 60
CLICK_STEPS = (-12, 7, 12)
TONE_STEPS = (1, 7, 12, 24)
VOICE_STEPS = (-5, 5, 12)
DRUM_STEP = -12

# Only the sampler sounds, straight to the output: the oscillators' sends, both
# choruses' depth and the echo are off, the sample plays unnormalised.
SAMPLER_ONLY = ["osc1Left=0", "osc1Right=0", "osc2Left=0", "osc2Right=0", "osc3Left=0", "osc3Right=0",
                "cho1Mix=0", "cho2Mix=0", "echoOn=0", "smpNormalise=0", "smpKeepLength=1",
                "smpRoot=%d" % ROOT, "smpA=0", "smpS=10", "smpR=0"]


# ---------------------------------------------------------------- sound files

def write_wav(path, signal):
    data = np.clip(np.asarray(signal, dtype=np.float64), -1.0, 1.0 - 2.0 ** -23)
    ints = np.round(data * 2.0 ** 23).astype("<i4")
    raw = ints.view(np.uint8).reshape(-1, 4)[:, :3].tobytes()
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(3)
        out.setframerate(RATE)
        out.writeframes(raw)


def read_wav(path):
    """The first channel as floats."""
    with wave.open(path, "rb") as source:
        channels, width, frames = source.getnchannels(), source.getsampwidth(), source.getnframes()
        raw = np.frombuffer(source.readframes(frames), dtype=np.uint8)
    if width == 3:
        padded = np.zeros((raw.size // 3, 4), dtype=np.uint8)
        padded[:, 1:] = raw.reshape(-1, 3)
        values = padded.view("<i4").ravel() / 2.0 ** 31
    elif width == 2:
        values = raw.view("<i2") / 2.0 ** 15
    elif width == 4:
        values = raw.view("<i4") / 2.0 ** 31
    else:
        raise ValueError("%s: %d-byte samples" % (path, width))
    return values.reshape(-1, channels)[:, 0].astype(np.float64)


# ---------------------------------------------------------------- signals

def silence(seconds):
    return np.zeros(int(seconds * RATE))


def click_signal():
    """A woodblock-like click: a noise burst and a 2 kHz ring, both dying
    away within a few milliseconds, alone in silence."""
    signal = silence(2.0)
    random = np.random.default_rng(5)
    burst = decaying(0.03, 0.0015, lambda t: 0.7 * random.standard_normal(t.size) + np.sin(2 * np.pi * 2000 * t))
    signal[RATE:RATE + burst.size] = 0.05 * burst
    return signal


def tone_signal():
    t = np.arange(int(3.0 * RATE)) / RATE
    fade = np.minimum(1.0, t / 0.01)
    return 0.02 * fade * np.sin(2 * np.pi * 440.0 * t)


def decaying(seconds, decay, source):
    t = np.arange(int(seconds * RATE)) / RATE
    return np.exp(-t / decay) * source(t)


def drum_hits():
    random = np.random.default_rng(7)
    kick = decaying(0.15, 0.04, lambda t: np.sin(2 * np.pi * (50 * t + 60 * 0.03 * (1 - np.exp(-t / 0.03)))))
    snare = decaying(0.12, 0.03, lambda t: 0.6 * random.standard_normal(t.size) + 0.4 * np.sin(2 * np.pi * 190 * t))
    hat = decaying(0.05, 0.008, lambda t: np.diff(random.standard_normal(t.size + 1)) * 0.5)
    return [kick, hat, snare, hat] * 4


def drum_signal():
    """Hits every 250 ms with silence between; returns the signal and the onsets."""
    signal = silence(4.5)
    onsets = []
    for index, hit in enumerate(drum_hits()):
        start = int((0.25 + 0.25 * index) * RATE)
        signal[start:start + hit.size] += 0.05 * hit
        onsets.append(start)
    return signal, onsets


FORMANTS = ((700.0, 80.0), (1220.0, 90.0), (2600.0, 120.0))


def formant_filter(signal):
    """Three resonators in series: a fixed vowel envelope."""
    out = signal
    for centre, bandwidth in FORMANTS:
        radius = np.exp(-np.pi * bandwidth / RATE)
        a1, a2 = -2 * radius * np.cos(2 * np.pi * centre / RATE), radius * radius
        gain = 1 - radius
        filtered = np.zeros_like(out)
        y1 = y2 = 0.0
        for i, x in enumerate(out):
            y = gain * x - a1 * y1 - a2 * y2
            filtered[i] = y
            y2, y1 = y1, y
        out = filtered
    return out


def pulse_voice(frequency, seconds):
    """Band-limited glottal-like pulses (harmonics up to 9 kHz, falling 6 dB
    per octave, in cosine phase) through the formants."""
    t = np.arange(int(seconds * RATE)) / RATE
    pulses = np.zeros_like(t)
    for harmonic in range(1, int(9000 / frequency) + 1):
        pulses += np.cos(2 * np.pi * harmonic * frequency * t) / harmonic
    voice = formant_filter(pulses)
    return voice / np.max(np.abs(voice))


VOICE_HZ = 130.0


def voice_signal():
    return 0.05 * pulse_voice(VOICE_HZ, 2.0)


def signals():
    return {"click": click_signal(), "tone": tone_signal(), "drums": drum_signal()[0], "voice": voice_signal()}


# ---------------------------------------------------------------- shifters

class Shifter:
    def __init__(self, name, run):
        self.name = name
        self.run = run  # (input path, semitones, output path, formants) -> None


def vespra(render):
    def run(source, steps, target, formants):
        notes = target + ".txt"
        length = len(read_wav(source)) / RATE
        with open(notes, "w") as out:
            out.write("0.0 %d 100 %.3f\n" % (ROOT + steps, length))
        args = [render, notes, "-o", target, "--rate", str(RATE), "--tail", "0.3", "--sample", source]
        for setting in SAMPLER_ONLY + ["smpFormants=%d" % (1 if formants else 0)]:
            args += ["--set", setting]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    return run


def rubberband(engine):
    def run(source, steps, target, formants):
        args = ["rubberband", engine, "-q", "-p", str(steps)] + (["-F"] if formants else []) + [source, target]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return run


def soundstretch(source, steps, target, formants):
    subprocess.run(["soundstretch", source, target, "-pitch=%d" % steps], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def shifters(args):
    found = [Shifter("Vespra new", vespra(args.render))]
    if args.today:
        found.insert(0, Shifter("Vespra today", vespra(args.today)))
    if shutil.which("rubberband"):
        found += [Shifter("Rubber Band R2", rubberband("-2")), Shifter("Rubber Band R3", rubberband("-3"))]
    if shutil.which("soundstretch"):
        found.append(Shifter("SoundTouch", soundstretch))
    return found


# ---------------------------------------------------------------- measures

def db(ratio):
    return 10 * np.log10(max(ratio, 1e-12))  # nothing at all reads -120


def energy_envelope(signal, window=RATE // 1000):
    return np.convolve(signal * signal, np.ones(window) / window, mode="same")


def click_measures(output):
    """Spread (ms within 20 dB of the peak) and energy before the peak (dB)."""
    envelope = energy_envelope(output)
    peak = int(np.argmax(envelope))
    spread = np.count_nonzero(envelope >= envelope[peak] * 0.01) * 1000.0 / RATE
    start, span = peak - 3 * RATE // 2000, int(0.06 * RATE)  # the attack: 1.5 ms up to the peak
    before = np.sum(output[max(start - span, 0):start] ** 2)
    after = np.sum(output[start:start + span] ** 2)
    return spread, db(before / after)


def delay_of(output, reference):
    """The lag (frames) of output's energy envelope against the reference's."""
    a, b = energy_envelope(reference, 48), energy_envelope(output, 48)
    size = 1 << int(np.ceil(np.log2(a.size + b.size)))
    correlation = np.fft.irfft(np.fft.rfft(b, size) * np.conj(np.fft.rfft(a, size)), size)
    lags = np.concatenate((np.arange(0, size // 2), np.arange(-size // 2, 0)))
    allowed = np.abs(lags) < int(0.2 * RATE)
    return int(lags[allowed][np.argmax(correlation[allowed])])


def pre_echo(output, reference, onsets):
    lag = delay_of(output, reference)
    span = int(0.04 * RATE)
    before = after = 0.0
    for onset in onsets:
        at = onset + lag
        before += np.sum(output[max(at - span, 0):at] ** 2)
        after += np.sum(output[at:at + span] ** 2)
    return db(before / after)


def fitted_residual(segment, frequency):
    """Energy beside the best single sinusoid near frequency, against the total (dB)."""
    t = np.arange(segment.size) / RATE
    best = None
    for trial in frequency * (1 + np.linspace(-0.004, 0.004, 161)):
        basis = np.stack((np.cos(2 * np.pi * trial * t), np.sin(2 * np.pi * trial * t), np.ones_like(t)), axis=1)
        coefficients, residual, _, _ = np.linalg.lstsq(basis, segment, rcond=None)
        rest = float(residual[0]) if residual.size else float(np.sum((segment - basis @ coefficients) ** 2))
        best = rest if best is None else min(best, rest)
    return db(best / np.sum(segment * segment))


def tone_sidebands(output, steps):
    steady = output[int(0.8 * RATE):int(1.8 * RATE)]
    return fitted_residual(steady, 440.0 * 2 ** (steps / 12))


def crest(signal, frequency):
    period = int(round(RATE / frequency))
    periods = signal.size // period
    peaks = np.max(np.abs(signal[:periods * period].reshape(periods, period)), axis=1)
    return 20 * np.log10(np.mean(peaks) / np.sqrt(np.mean(signal ** 2)))


def voice_crest_loss(output, steps):
    frequency = VOICE_HZ * 2 ** (steps / 12)
    ideal = pulse_voice(frequency, 1.0)
    steady = output[int(0.6 * RATE):int(1.6 * RATE)]
    return crest(ideal, frequency) - crest(steady, frequency)


# ---------------------------------------------------------------- the table

def ranged(values, digits=0):
    low, high = min(values), max(values)
    text = lambda v: "%.*f" % (digits, v)
    return text(low) if text(low) == text(high) else "%s to %s" % (text(low), text(high))


def measure(shifter, folder):
    def render(name, signal_path, steps, formants=True):
        target = os.path.join(folder, "%s_%s_%+d.wav" % (shifter.name.replace(" ", "_"), name, steps))
        shifter.run(signal_path, steps, target, formants)
        return read_wav(target)

    paths = {name: os.path.join(folder, name + ".wav") for name in signals()}
    drums, onsets = drum_signal()

    clicks = [click_measures(render("click", paths["click"], s)) for s in CLICK_STEPS]
    drum_output = render("drums", paths["drums"], DRUM_STEP)
    tones = [tone_sidebands(render("tone", paths["tone"], s), s) for s in TONE_STEPS]
    voices = [voice_crest_loss(render("voice", paths["voice"], s), s) for s in VOICE_STEPS]
    return [
        "/".join("%.0f" % spread for spread, _ in clicks),
        ranged([before for _, before in clicks]),
        "%.0f" % pre_echo(drum_output, drums, onsets),
        ranged(tones),
        ranged(voices, 1),
    ]


ROWS = [
    "click spread at %s st (ms)" % "/".join("%+d" % s for s in CLICK_STEPS),
    "energy before a click (dB)",
    "drum loop pre-echo at %+d st (dB)" % DRUM_STEP,
    "tone sidebands at %s st (dB)" % "/".join("%+d" % s for s in TONE_STEPS),
    "voice crest loss at %s st (dB)" % "/".join("%+d" % s for s in VOICE_STEPS),
]
AIMS = ["12 or less", "-25 or lower", "-25 or lower", "-60 or lower", "2 or less"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("render", help="vespra-render of the build to measure")
    parser.add_argument("--today", help="vespra-render of today's build, for a column beside it")
    parser.add_argument("--keep", help="folder to keep the signals and renders in")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="stretch_compare_")
    os.makedirs(folder, exist_ok=True)
    for name, signal in signals().items():
        write_wav(os.path.join(folder, name + ".wav"), signal)
    chosen = shifters(args)
    with concurrent.futures.ThreadPoolExecutor(len(chosen)) as pool:
        results = pool.map(lambda shifter: measure(shifter, folder), chosen)
        columns = [(shifter.name, values) for shifter, values in zip(chosen, results)]

    header = ["what"] + [name for name, _ in columns] + ["aim"]
    rows = [[row] + [values[i] for _, values in columns] + [AIMS[i]] for i, row in enumerate(ROWS)]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(row) + " |")
    if not args.keep:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
