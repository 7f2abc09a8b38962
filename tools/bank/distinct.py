#!/usr/bin/env python3
"""Checks that no two factory patches sound nearly alike.

    python3 tools/bank/distinct.py build/tools/vespra-render [--closest N] [--wavs DIR]
    python3 tools/bank/distinct.py build/tools/vespra-render --calibrate

Every patch of the design in this folder plays one phrase through vespra-render
(a held middle C, a short rising line, a chord; 120 bpm, 48 kHz) at its trim
from resources/trims_factory.txt. Each render is described by its timbre
(timbre.py: spectral shape and motion from MFCCs, brightness, the held note's
envelope), and every pair of patches must lie at least THRESHOLD (2.0) apart.
The run prints the closest pairs with what separates them and fails when a pair
is closer.

--calibrate measures the yardstick instead: it renders each patch once more with
changes that leave it the same patch to a listener (envelope times 30 % longer,
harmonic and FM levels moved by up to 2 dB, the effects nudged, 3 dB louder)
and prints how far these move it. The README tells how the threshold was chosen
from them."""

import argparse
import concurrent.futures
import copy
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import wave
from xml.sax.saxutils import quoteattr

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import numpy as np  # noqa: E402

import families  # noqa: E402
import timbre  # noqa: E402
from params import IDS  # noqa: E402

THRESHOLD = 2.0
TRIMS = pathlib.Path(__file__).resolve().parents[2] / "resources" / "trims_factory.txt"
JOBS = min(6, os.cpu_count() or 1)

# time (s), note, velocity, length (s); the held note first (timbre.HELD_SECONDS).
PHRASE = """\
0.00 60 100 1.50
2.50 48 90 0.25
2.80 55 90 0.25
3.10 64 90 0.25
3.40 72 90 0.25
4.00 48 80 1.20
4.00 60 80 1.20
4.00 64 80 1.20
4.00 67 80 1.20
"""


def patch_file(patch, trim):
    """The patch as a .vespra file: its parameters by id, and its trim."""
    values = patch.row(IDS).split(",")[1:]
    attributes = " ".join(f"{key}={quoteattr(value)}" for key, value in zip(IDS, values))
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<VespraPatch name={quoteattr(patch.name)} trim="{trim}" {attributes}/>\n'


def read_mono(path):
    """A 24-bit WAV as one channel, the mean of its channels."""
    with wave.open(str(path), "rb") as w:
        channels = w.getnchannels()
        raw = np.frombuffer(w.readframes(w.getnframes()), np.uint8).reshape(-1, 3).astype(np.int32)
    values = raw[:, 0] | (raw[:, 1] << 8) | (raw[:, 2] << 16)
    values = np.where(values >= 1 << 23, values - (1 << 24), values) / float(1 << 23)
    return values.reshape(-1, channels).mean(axis=1)


def render_features(tool, patches, trims, folder):
    """Renders each patch on the phrase and returns its timbre features."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    phrase = folder / "phrase.txt"
    phrase.write_text(PHRASE)

    def run(index):
        stem = folder / f"patch-{index:03d}"
        stem.with_suffix(".vespra").write_text(patch_file(patches[index], trims[index]))
        wav = stem.with_suffix(".wav")
        subprocess.run([tool, str(phrase), "-o", str(wav), "--patch", str(stem.with_suffix(".vespra")),
                        "--rate", str(timbre.RATE), "--tempo", "120", "--tail", "1"],
                       check=True, capture_output=True, text=True)
        return timbre.features(read_mono(wav))

    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        return list(pool.map(run, range(len(patches))))


def closest_pairs(features):
    pairs = [(timbre.distance(features[i], features[j]), i, j)
             for i in range(len(features)) for j in range(i + 1, len(features))]
    return sorted(pairs)


def describe(a, b):
    parts = timbre.differences(a, b)
    return (f"shape {parts['shape']:4.1f} dB, motion {parts['motion']:4.1f} dB, "
            f"brightness {parts['brightness']:4.2f} oct, envelope {parts['envelope']:4.1f} dB")


def check(tool, patches, trims, folder, closest):
    features = render_features(tool, patches, trims, folder)
    pairs = closest_pairs(features)
    print(f"closest of {len(pairs)} pairs (threshold {THRESHOLD}):")
    for d, i, j in pairs[:closest]:
        print(f"  {d:5.2f}  {patches[i].name:>21} / {patches[j].name:<21}  {describe(features[i], features[j])}")
    too_close = [(d, i, j) for d, i, j in pairs if d < THRESHOLD]
    for d, i, j in too_close:
        print(f"too close: {patches[i].name} / {patches[j].name} at {d:.2f}")
    if not too_close:
        print(f"every pair of the {len(patches)} patches lies at least {THRESHOLD} apart")
    return 1 if too_close else 0


def same_patch_changes(patch):
    """Changes after which a listener still hears the same patch."""
    slower = copy.deepcopy(patch)
    for env in (1, 2, 3):
        for stage in "ADR":
            slower.values[f"env{env}{stage}"] *= 1.3 ** (1.0 / 3.0)  # time grows with the knob's cube
    levels = copy.deepcopy(patch)
    draw = random.Random(patch.name)
    for key in [f"harm{n}" for n in range(1, 9)] + ["fmDepth"]:
        levels.values[key] *= 10.0 ** (draw.uniform(-2.0, 2.0) / 20.0)
    effects = copy.deepcopy(patch)
    for n in (1, 2):
        effects.values[f"cho{n}Rate"] += 0.4
    for side in "LR":
        effects.values[f"echo{side}Amount"] *= 0.8
    return [("envelope times x1.3", slower, 1.0), ("levels within 2 dB", levels, 1.0),
            ("effects nudged", effects, 1.0), ("3 dB louder", patch, 10.0 ** (3.0 / 20.0))]


def calibrate(tool, patches, trims, folder):
    originals = render_features(tool, patches, trims, pathlib.Path(folder) / "originals")
    changed, changed_trims, labels = [], [], []
    for index, patch in enumerate(patches):
        for label, variant, gain in same_patch_changes(patch):
            changed.append(variant)
            changed_trims.append(trims[index] * gain)
            labels.append((label, index))
    moved = render_features(tool, changed, changed_trims, pathlib.Path(folder) / "changed")
    by_label = {}
    for (label, index), f in zip(labels, moved):
        by_label.setdefault(label, []).append(timbre.distance(originals[index], f))
    print("how far a patch moves under changes that leave it itself:")
    for label, values in by_label.items():
        median, p90 = np.percentile(values, [50, 90])
        print(f"  {label:>20}: median {median:4.2f}, 90 % below {p90:4.2f}, largest {max(values):4.2f}")
    everything = [v for values in by_label.values() for v in values]
    print(f"  {'all':>20}: 90 % below {np.percentile(everything, 90):4.2f}, largest {max(everything):4.2f}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tool", help="the vespra-render program")
    parser.add_argument("--closest", type=int, default=10, help="how many of the closest pairs to print")
    parser.add_argument("--wavs", help="keep the renders in this folder")
    parser.add_argument("--calibrate", action="store_true", help="measure same-patch changes instead")
    args = parser.parse_args()

    patches = families.all_patches()
    trims = [float(line) for line in TRIMS.read_text().split()]
    with tempfile.TemporaryDirectory() as scratch:
        folder = args.wavs or scratch
        if args.calibrate:
            return calibrate(args.tool, patches, trims, folder)
        return check(args.tool, patches, trims, folder, args.closest)


if __name__ == "__main__":
    sys.exit(main())
