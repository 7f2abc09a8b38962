#!/usr/bin/env bash
# Installs what is missing, builds Vespra 26 and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --test
scripts/build.sh
scripts/run-tests.sh
