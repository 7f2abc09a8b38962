#!/usr/bin/env bash
# Makes sine440.mp3, the MP3 fixture of the sample-reading tests: half a second of a
# 440 Hz sine at half scale, mono, 44100 Hz, encoded by Debian's lame.
set -euo pipefail
cd "$(dirname "$0")"
sox -n -r 44100 -c 1 -b 16 sine440.wav synth 0.5 sine 440 vol 0.5
lame --quiet -b 64 -m m sine440.wav sine440.mp3
rm sine440.wav
