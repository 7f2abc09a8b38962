#!/usr/bin/env bash
# Configures and builds everything into build/ (Release). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 16 ? $(nproc) : 16 ))
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build --parallel "$jobs"
