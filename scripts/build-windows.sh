#!/usr/bin/env bash
# Cross-builds the Windows deliverables, "Vespra 26.exe" and the "Vespra 26.vst3"
# bundle, with MinGW-w64 from the same CMake description as the Linux build,
# into build-windows/build (Release). The third-party libraries are built
# first if build-windows/prefix lacks them. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 16 ? $(nproc) : 16 ))
scripts/build-windows-libs.sh
cmake -S . -B build-windows/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW-w64.cmake" \
    -DVESPRA_BENCH=OFF -DVESPRA_TOOLS=OFF "$@"
cmake --build build-windows/build --parallel "$jobs"
artefacts=build-windows/build/src/Vespra26_artefacts/Release
echo "Windows standalone: $artefacts/Standalone/Vespra 26.exe"
echo "Windows VST3:       $artefacts/VST3/Vespra 26.vst3"
