#!/usr/bin/env python3
"""Renders every factory program and a few sampler notes through vespra-render,
so that two builds can be compared render by render.

    tools/render_check.py render build/tools/vespra-render DIR   # writes DIR/*.wav
    tools/render_check.py hashes DIR                            # SHA-256 of each render
    tools/render_check.py compare DIR_A DIR_B [--tolerance 1e-5]

`compare` prints the largest sample difference of each pair and fails when any
exceeds the tolerance (0: the renders must be bit-identical) or a render is
missing on either side.
"""

import argparse
import concurrent.futures
import hashlib
import math
import os
import struct
import subprocess
import sys
import wave

PROGRAMS = 128

# A chord, a melody over the keyboard's range, a low and a high note, velocity
# from soft to full; with a transport at 120 bpm so that synced sequencers run
# the same in every render.
PHRASE = """\
0.00 48 100 1.00
0.00 60 90 1.00
0.00 64 80 1.00
0.00 67 70 1.00
1.20 72 127 0.40
1.60 84 60 0.40
2.00 36 110 0.80
2.00 96 100 0.50
2.60 60 40 0.30
"""

SAMPLE_NOTES = """\
0.00 60 127 0.80
1.00 48 100 0.80
2.00 72 100 0.80
3.00 79 90 0.50
"""

# Sampler renders: (name, extra --set arguments). Oscillators are silenced so
# that only the sampler sounds; program 0 under it.
SILENT_OSCILLATORS = [f"osc{n}{side}=0" for n in (1, 2, 3) for side in ("Left", "Right")]
SAMPLER_CASES = [
    ("sample-tape", ["smpKeepLength=0"]),
    ("sample-keep-length", ["smpKeepLength=1"]),
    ("sample-keep-length-formants-shifted", ["smpKeepLength=1", "smpFormants=0"]),
    ("sample-tape-loop-reverse", ["smpKeepLength=0", "smpLoop=2", "smpReverse=1"]),
]


def write_test_sample(path, rate=48000, seconds=1.5):
    """A mono 16-bit WAV: a decaying 220 Hz tone with harmonics, clicks every
    quarter second and a little noise from a fixed generator."""
    frames = int(rate * seconds)
    state = 12345
    data = bytearray()
    for i in range(frames):
        t = i / rate
        value = sum(0.3 / k * math.sin(2 * math.pi * 220 * k * t) for k in range(1, 6)) * math.exp(-1.5 * t)
        if i % (rate // 4) < 24:
            value += 0.5
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        value += 0.02 * (state / 0x7FFFFFFF - 0.5)
        data += struct.pack("<h", max(-32767, min(32767, int(value * 32767))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(data))


def render_jobs(tool, folder):
    phrase = os.path.join(folder, "phrase.txt")
    notes = os.path.join(folder, "sample-notes.txt")
    sample = os.path.join(folder, "sample.wav")
    with open(phrase, "w") as f:
        f.write(PHRASE)
    with open(notes, "w") as f:
        f.write(SAMPLE_NOTES)
    write_test_sample(sample)

    common = ["--tempo", "120", "--tail", "1.5"]
    for program in range(PROGRAMS):
        yield [tool, phrase, "-o", os.path.join(folder, f"program-{program:03d}.wav"), "--program", str(program)] + common
    for name, settings in SAMPLER_CASES:
        args = [tool, notes, "-o", os.path.join(folder, f"{name}.wav"), "--sample", sample]
        for setting in SILENT_OSCILLATORS + ["smpRoot=60"] + settings:
            args += ["--set", setting]
        yield args + common


def render(tool, folder):
    os.makedirs(folder, exist_ok=True)
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        runs = [pool.submit(subprocess.run, job, capture_output=True, text=True) for job in render_jobs(tool, folder)]
        for run in runs:
            result = run.result()
            if result.returncode != 0:
                failures += 1
                print(" ".join(result.args), "failed:", result.stderr.strip(), file=sys.stderr)
    return 1 if failures else 0


def wav_files(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".wav") and name != "sample.wav")


def hashes(folder):
    for name in wav_files(folder):
        with open(os.path.join(folder, name), "rb") as f:
            print(hashlib.sha256(f.read()).hexdigest(), name)
    return 0


def read_wav24(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 3, path
        raw = w.readframes(w.getnframes())
    return [int.from_bytes(raw[i:i + 3], "little", signed=True) / 8388608.0 for i in range(0, len(raw), 3)]


def compare(first, second, tolerance):
    names = sorted(set(wav_files(first)) | set(wav_files(second)))
    worst = 0.0
    failed = []
    for name in names:
        a_path, b_path = os.path.join(first, name), os.path.join(second, name)
        if not (os.path.exists(a_path) and os.path.exists(b_path)):
            failed.append(f"{name}: missing")
            continue
        a, b = read_wav24(a_path), read_wav24(b_path)
        if len(a) != len(b):
            failed.append(f"{name}: {len(a)} against {len(b)} values")
            continue
        difference = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
        worst = max(worst, difference)
        if difference > tolerance:
            failed.append(f"{name}: largest difference {difference:.3g}")
    print(f"{len(names)} renders, largest difference {worst:.3g} (tolerance {tolerance:g})")
    for line in failed:
        print("  " + line)
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    r = sub.add_parser("render")
    r.add_argument("tool")
    r.add_argument("folder")
    h = sub.add_parser("hashes")
    h.add_argument("folder")
    c = sub.add_parser("compare")
    c.add_argument("first")
    c.add_argument("second")
    c.add_argument("--tolerance", type=float, default=0.0)
    args = parser.parse_args()
    if args.command == "render":
        return render(args.tool, args.folder)
    if args.command == "hashes":
        return hashes(args.folder)
    return compare(args.first, args.second, args.tolerance)


if __name__ == "__main__":
    sys.exit(main())
