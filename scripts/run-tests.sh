#!/usr/bin/env bash
# Runs every test: the unit tests built with clang under the address and
# undefined-behaviour sanitizers (build-asan/), and under the thread sanitizer
# (build-tsan/) all but the editor's pixel comparisons,
# the fuzz targets for a bounded time each, the whole suite in build/, and last
# the Windows deliverables, cross-built and checked under Wine.
# The editor tests need a display: without one, a virtual X server is started
# for each run. The last line says whether everything passed.
#
# VESPRA_FUZZ_SECONDS (default 60) bounds each fuzz target; VESPRA_SANITIZERS=0
# leaves out the sanitizer builds, their tests and the fuzzing; VESPRA_WINDOWS=0
# leaves out the Windows build and its checks.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
fuzz_seconds="${VESPRA_FUZZ_SECONDS:-60}"

# The programs that drive the standalone, and the tools' renders, need no
# sanitizer build of their own: the unit tests cover the same code.
not_unit_tests='^(Standalone|SamplerGui|Factory)'
# Painting alone, on one thread, takes a minute or two per test under the
# thread sanitizer.
pixel_tests='^(BackdropTest|SkyTest|PaintingTest)\.'

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp"

ctest_in() {
    local build="$1"
    shift
    local run=(ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@")
    if [ -z "${DISPLAY:-}" ]; then
        run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
    fi
    "${run[@]}"
}

# Runs a stage, timing it; its status goes into the named variable.
stage() {
    local name="$1" result="$2"
    shift 2
    local start=$SECONDS
    echo
    echo "=== $name"
    "$@"
    printf -v "$result" '%s' $?
    echo "=== $name took $(( SECONDS - start )) s"
}

sanitizer_builds() {
    # Built side by side: each build's slowest framework unit sets its pace.
    VESPRA_BUILD_JOBS=8 scripts/sanitized-build.sh asan > /dev/null &
    local asan=$!
    VESPRA_BUILD_JOBS=8 scripts/sanitized-build.sh tsan > /dev/null
    local tsan=$?
    wait $asan && [ $tsan -eq 0 ]
}

describe() { [ "$1" -eq 0 ] && echo passed || echo "FAILED (exit $1)"; }

build_status=0 asan_status=0 tsan_status=0 fuzz_status=0
if [ "${VESPRA_SANITIZERS:-1}" != 0 ]; then
    stage "sanitizer builds (clang)" build_status sanitizer_builds
    if [ "$build_status" -eq 0 ]; then
        stage "unit tests under ASan+UBSan" asan_status ctest_in build-asan -E "$not_unit_tests"
        stage "unit tests under TSan" tsan_status ctest_in build-tsan -E "$not_unit_tests|$pixel_tests"
        if [ "$fuzz_seconds" -gt 0 ]; then
            stage "fuzzing, ${fuzz_seconds} s per target" fuzz_status tests/fuzz/run-fuzz.sh "$fuzz_seconds"
        fi
    fi
fi

# Its closing line is repeated at the end, after the Windows stage's output.
linux_suite() { ctest_in build | tee build/ctest-output.log; }
stage "all tests (build/)" ctest_status linux_suite

windows_status=0
if [ "${VESPRA_WINDOWS:-1}" != 0 ]; then
    # After build/'s tests: its renderer and VST3 render the reference chord.
    stage "Windows build and checks under Wine" windows_status scripts/test-windows.sh
fi

echo
echo "sanitizer builds: $(describe "$build_status"); ASan+UBSan tests: $(describe "$asan_status");" \
     "TSan tests: $(describe "$tsan_status"); fuzzing: $(describe "$fuzz_status");" \
     "Windows: $(describe "$windows_status")"
echo "ctest: $(describe "$ctest_status")"
grep -E 'tests passed, [0-9]+ tests failed out of' build/ctest-output.log | tail -n 1
if [ "$ctest_status" -eq 0 ] && [ "$build_status" -eq 0 ] && [ "$asan_status" -eq 0 ] \
    && [ "$tsan_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ] && [ "$windows_status" -eq 0 ]; then
    echo "VESPRA TESTS: ALL PASSED"
    exit 0
fi
echo "VESPRA TESTS: FAILED"
exit 1
