#!/usr/bin/env bash
# Builds the fuzz targets (scripts/sanitized-build.sh asan: libFuzzer with the
# address and undefined-behaviour sanitizers, in build-asan/) and runs them side
# by side for a bounded time each. Each starts from its committed corpus,
# tests/fuzz/corpus/<target>, plus the regression inputs of its door in
# tests/data/regressions. Prints the inputs each ran per second. Exits non-zero
# on any crash, hang, leak, sanitizer report or broken invariant; the input that
# did it is kept in build-asan/fuzz-findings/<target>/. Safe to run again.
#
# Usage: tests/fuzz/run-fuzz.sh [seconds [target...]]   (default 60, all targets)
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state vst3 patch playback wav aiff flac ogg mp3)

# The regression inputs that enter through each target's door.
regressions() {
    case "$1" in
        vst3) echo "*.hoststate" ;;
        patch) echo "*.vespra" ;;
        wav | playback) echo "*.wav" ;;
        mp3) echo "*.mp3" ;;
    esac
}

# A dictionary of tokens, for the targets that read text.
dictionary() {
    case "$1" in
        state) echo "-dict=$root/tests/fuzz/state.dict" ;;
        patch) echo "-dict=$root/tests/fuzz/patch.dict" ;;
    esac
}

build="$root/$("$root/scripts/sanitized-build.sh" asan)" || exit 1
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0}"
# libFuzzer puts the C++ library before the shared sanitizer runtime, which
# must come first.
asan_runtime="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"

# New inputs go to scratch copies: the committed corpora stay as they are.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
logs="$build/fuzz-logs"
mkdir -p "$logs"

echo "Fuzzing ${targets[*]} side by side, ${seconds} s each"
declare -A pids
for target in "${targets[@]}"; do
    corpus="$work/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$corpus" "$findings"
    cp "$root/tests/fuzz/corpus/$target/"* "$corpus/"
    pattern="$(regressions "$target")"
    if [ -n "$pattern" ]; then
        cp "$root/tests/data/regressions/"$pattern "$corpus/"
    fi
    # shellcheck disable=SC2046 # the dictionary is one argument or none
    LD_PRELOAD="$asan_runtime" "$build/tests/fuzz/vespra_${target}_fuzz" "$corpus" $(dictionary "$target") \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 > "$logs/$target.log" 2>&1 &
    pids[$target]=$!
done

stat() { sed -n "s/^stat::$2: *//p" "$logs/$1.log"; }

failed=()
printf '%-10s %10s %10s  %s\n' target inputs inputs/s result
for target in "${targets[@]}"; do
    result=passed
    if ! wait "${pids[$target]}"; then
        result="FAILED (log $logs/$target.log)"
        failed+=("$target")
    fi
    printf '%-10s %10s %10s  %s\n' "$target" "$(stat "$target" number_of_executed_units)" \
        "$(stat "$target" average_exec_per_sec)" "$result"
done
for target in "${failed[@]}"; do
    echo "--- $target ---"
    tail -60 "$logs/$target.log"
done
[ ${#failed[@]} -eq 0 ]
