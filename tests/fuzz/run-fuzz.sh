#!/usr/bin/env bash
# Fuzzes the host state: builds vespra_state_fuzz with clang, libFuzzer and the
# address and undefined-behaviour sanitizers in build-fuzz/, then runs it over
# the committed corpus for a bounded time. Exits non-zero on any crash, leak,
# sanitizer report or broken invariant (the input that did it is kept in
# build-fuzz/fuzz-findings/). Safe to run again.
#
# Usage: tests/fuzz/run-fuzz.sh [seconds]   (default 60)
# The corpus was written by the same build's vespra_state_corpus tests/fuzz/corpus,
# plus inputs that once broke an invariant (kept as regression seeds).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-60}"
jobs=$(( $(nproc) < 16 ? $(nproc) : 16 ))

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVESPRA_FUZZ=ON -DVESPRA_TESTS=OFF -DVESPRA_BENCH=OFF -DVESPRA_TOOLS=OFF > "$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target vespra_state_fuzz --parallel "$jobs"

# New inputs go to a scratch copy: the committed corpus stays as it is.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/tests/fuzz/corpus/"* "$work/"
findings="$build/fuzz-findings"
mkdir -p "$findings"

echo "Fuzzing the host state for ${seconds} s"
"$build/tests/fuzz/vespra_state_fuzz" "$work" \
    -dict="$root/tests/fuzz/state.dict" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
    -artifact_prefix="$findings/" -print_final_stats=1
echo "Host state fuzzing: no failure in ${seconds} s"
