#!/usr/bin/env bash
# Runs the test suite in build/. The editor tests need a display: without one,
# a virtual X server is started for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
run=(ctest --test-dir build --output-on-failure --parallel "$jobs")
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
fi
status=0
"${run[@]}" || status=$?
echo
if [ $status -eq 0 ]; then echo "VESPRA TESTS: ALL PASSED"; else echo "VESPRA TESTS: FAILED (ctest exit $status)"; fi
exit $status
