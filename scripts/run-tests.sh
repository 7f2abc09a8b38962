#!/usr/bin/env bash
# Runs the test suite in build/, then fuzzes the host state for a bounded time.
# The editor tests need a display: without one, a virtual X server is started
# for the run. The last line says whether everything passed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
fuzz_seconds="${VESPRA_FUZZ_SECONDS:-60}"

run=(ctest --test-dir build --output-on-failure --parallel "$jobs")
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
fi

"${run[@]}"
ctest_status=$?

fuzz_status=0
if [ "$fuzz_seconds" -gt 0 ]; then
    tests/fuzz/run-fuzz.sh "$fuzz_seconds"
    fuzz_status=$?
fi

echo
echo "ctest: $([ $ctest_status -eq 0 ] && echo passed || echo "FAILED (exit $ctest_status)");" \
     "state fuzzing: $([ $fuzz_status -eq 0 ] && echo passed || echo "FAILED (exit $fuzz_status)")"
if [ $ctest_status -eq 0 ] && [ $fuzz_status -eq 0 ]; then
    echo "VESPRA TESTS: ALL PASSED"
    exit 0
fi
echo "VESPRA TESTS: FAILED"
exit 1
