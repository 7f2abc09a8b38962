#!/usr/bin/env bash
# Installs what is missing, builds Vespra 26 and starts the standalone.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vespra 26.vst3"
cp -r "build/src/Vespra26_artefacts/Release/VST3/Vespra 26.vst3" "$HOME/.vst3/"
exec "build/src/Vespra26_artefacts/Release/Standalone/Vespra 26"
