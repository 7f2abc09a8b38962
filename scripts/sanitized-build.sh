#!/usr/bin/env bash
# Configures and builds a sanitizer build with clang, optimised, with line
# tables for the sanitizers' reports:
#   asan  address + undefined behaviour: the tests and the libFuzzer targets of
#         tests/fuzz (everything instrumented for coverage), into build-asan/
#   tsan  threads: the tests, into build-tsan/
# Extra arguments go to CMake. Prints the build folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:?usage: scripts/sanitized-build.sh asan|tsan|fuzz [cmake arguments]}"
shift
jobs="${VESPRA_BUILD_JOBS:-$(( $(nproc) < 16 ? $(nproc) : 16 ))}"

case "$kind" in
    asan) options=(-DVESPRA_FUZZ=ON) ;;
    tsan) options=(-DVESPRA_TSAN=ON) ;;
    *) echo "unknown build: $kind (asan or tsan)" >&2; exit 2 ;;
esac

build="build-$kind"
flags="-O2 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DVESPRA_BENCH=OFF "${options[@]}" "$@" >&2
cmake --build "$build" --parallel "$jobs" >&2
echo "$build"
