#!/usr/bin/env python3
"""Times the engine benchmark of two builds in one run, round by round in turn
on one pinned core, so that both meet the same load; prints the medians and
how many times faster the candidate is.

    bench/against_baseline.py BASELINE/bench/VespraBench build/bench/VespraBench \
        [--core 5] [--rounds 7]

BASELINE is a build of the tagged commit engine-speed-baseline, for example:

    git worktree add --detach ../baseline engine-speed-baseline
    (cd ../baseline && cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVESPRA_TESTS=OFF && cmake --build build --target VespraBench)

Reported per build: time per block for 0 (idle), 1 and 8 held voices and the
99.9th-percentile block of each, the medians over the rounds.
"""

import argparse
import json
import statistics
import subprocess

CASES = [("idle", "BM_EngineVoices/0"), ("1 voice", "BM_EngineVoices/1"), ("8 voices", "BM_EngineVoices/8")]


def run_once(binary, core):
    """One run of the three engine cases: {case: (µs per block, p99.9 µs)}."""
    command = ["taskset", "-c", str(core), binary,
               "--benchmark_filter=BM_EngineVoices/",
               "--benchmark_format=json"]
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    times = {}
    for entry in report["benchmarks"]:
        for label, name in CASES:
            if entry["name"].startswith(name + "/") or entry["name"] == name:
                times[label] = (entry["real_time"], entry["p999BlockUs"])
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("baseline")
    parser.add_argument("candidate")
    parser.add_argument("--core", type=int, default=5)
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()

    builds = {"baseline": args.baseline, "candidate": args.candidate}
    samples = {build: {label: [] for label, _ in CASES} for build in builds}
    for round_number in range(args.rounds):
        # Alternate which build goes first, so neither always meets the same moment.
        order = list(builds) if round_number % 2 == 0 else list(reversed(builds))
        for build in order:
            for label, value in run_once(builds[build], args.core).items():
                samples[build][label].append(value)
        print(f"round {round_number + 1} of {args.rounds} done", flush=True)

    def median(build, label, field):
        return statistics.median(value[field] for value in samples[build][label])

    print()
    print("| case | baseline µs/block | candidate µs/block | speed-up | baseline p99.9 µs | candidate p99.9 µs | p99.9 speed-up |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    for label, _ in CASES:
        base, cand = median("baseline", label, 0), median("candidate", label, 0)
        base_tail, cand_tail = median("baseline", label, 1), median("candidate", label, 1)
        print(f"| {label} | {base:.1f} | {cand:.1f} | {base / cand:.2f}x | {base_tail:.0f} | {cand_tail:.0f} | {base_tail / cand_tail:.2f}x |")


if __name__ == "__main__":
    main()
