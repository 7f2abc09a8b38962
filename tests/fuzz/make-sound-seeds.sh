#!/usr/bin/env bash
# Writes the sound file seeds of corpus/{wav,aiff,flac,ogg,mp3,playback}: a few
# short sounds (a twentieth of a second at 8 kHz) in the encodings each format
# commonly carries, made with Debian's sox and lame. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/corpus"
mkdir -p wav aiff flac ogg mp3 playback
tone() { sox -n -r 8000 -c "$1" "${@:2}" synth 0.05 sine 440 sine 660 vol 0.5; }

tone 1 -b 16 wav/mono16.wav
tone 2 -b 24 wav/stereo24.wav
tone 1 -e floating-point -b 32 wav/float32.wav
tone 1 -b 8 wav/unsigned8.wav
tone 1 -b 16 aiff/mono16.aiff
tone 2 -b 24 aiff/stereo24.aiff
tone 1 -b 16 flac/mono16.flac
tone 2 -b 24 flac/stereo24.flac
tone 1 ogg/mono.ogg
tone 2 ogg/stereo.ogg
tone 1 -b 16 mono.wav
lame --quiet -b 8 -m m mono.wav mp3/mono.mp3
tone 2 -b 16 stereo.wav
lame --quiet -b 16 -m j stereo.wav mp3/stereo.mp3
mv mono.wav stereo.wav playback/
cp wav/float32.wav playback/
