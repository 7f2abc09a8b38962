#!/usr/bin/env bash
# The Windows standalone under Wine, as a person meets it: it starts with
# Wine's PulseAudio driver, shows its window, and a click on its on-screen
# keyboard sounds in the sink's monitor (recorded with parec). Its window is
# kept as a picture.
#
# Usage: standalone_sound_check.sh EXE WORK_DIR PICTURE.png
# Needs DISPLAY, WINEPREFIX and a PulseAudio server (PULSE_SERVER) whose
# default sink is PULSE_SINK, a null sink, all set up by scripts/test-windows.sh.
set -uo pipefail
exe=$1 work=$2 picture=$3
mkdir -p "$work"
sink=${PULSE_SINK:?PULSE_SINK names the sink}

measure() { # RAW_FILE FROM_S TO_S: the peak of float32 stereo at 48 kHz in that span
    python3 - "$@" <<'PY'
import array, sys
samples = array.array("f")
with open(sys.argv[1], "rb") as f:
    data = f.read()
samples.frombytes(data[: len(data) // 4 * 4])
start, end = (int(float(s) * 48000 * 2) for s in sys.argv[2:4])
print(f"{max((abs(x) for x in samples[start:end]), default=0.0):.4f}")
PY
}

# Wine's log is kept: a crash is told by it, and no failure is retried.
wine "$exe" > "$work/wine.log" 2>&1 &
program=$!
finish() { kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; }
trap finish EXIT

window=""
for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Vespra 26$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.5
done
if [ -z "$window" ]; then
    echo "the standalone showed no window; Wine's log:"; tail -30 "$work/wine.log"; exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
echo "window $WIDTH x $HEIGHT at $X,$Y"
xdotool mousemove 1910 1070 # out of the way: no hover, no tooltip
sleep 3 # let it paint and open its audio device

# Half a second of what it plays untouched, then a second of a held key in
# the middle of the on-screen keyboard (the bottom strip of the window).
parec -d "$sink.monitor" --raw --format=float32le --rate=48000 --channels=2 > "$work/monitor.raw" &
recorder=$!
sleep 1
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 25)) mousedown 1
sleep 1
xdotool mouseup 1 mousemove 1910 1070
sleep 0.5
kill "$recorder"; wait "$recorder" 2>/dev/null

before=$(measure "$work/monitor.raw" 0.2 0.9)
during=$(measure "$work/monitor.raw" 1.0 2.5)
echo "monitor peak before the click $before, with the key held $during"

import -window "$window" "$picture" 2>/dev/null || import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$picture"
echo "window picture: $picture"

if ! kill -0 "$program" 2>/dev/null; then
    echo "the standalone ended by itself; Wine's log:"; tail -30 "$work/wine.log"; exit 1
fi
python3 -c "import sys; sys.exit(0 if float('$before') < 0.001 and float('$during') > 0.01 else 1)"
