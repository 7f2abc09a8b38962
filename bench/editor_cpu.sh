#!/usr/bin/env bash
# CPU share of one core that the standalone uses with its editor open, on a
# virtual screen with a silent JACK server running its audio: idle, with
# eight notes held on the computer keyboard (meters and step lights moving),
# and idle again once they have been let go and died away ("after"), at the
# editor's normal size (1200 x 800) and at 1.5 times it.
#
# usage: editor_cpu.sh [--seconds N] [--rounds N] [--perf DIR] <standalone> [<standalone> ...]
# Several programs (an old and a new build) are measured in turns, round after
# round, so that a shared, loaded machine weighs on them alike. With --perf,
# each program's last round of each case is also profiled (perf record) and
# the top entries are written to DIR/<n>-<case>.txt.
set -euo pipefail

seconds=10
rounds=2
perf_dir=""
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --perf) perf_dir=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || { sed -n '2,12p' "$0"; exit 2; }
programs=("$@")

VIRTUAL_SCREEN=2560x1600x24
source "$(dirname "$0")/../tests/virtual_screen.sh"
require_tools xdotool jackd
[ -z "$perf_dir" ] || { require_tools perf; mkdir -p "$perf_dir"; }

export JACK_DEFAULT_SERVER="vespra-cpu-$$"
jack_pid=""
trap '[ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null; cleanup' EXIT
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 >"$work/jack.log" 2>&1 &
jack_pid=$!
sleep 1

ticks_per_second=$(getconf CLK_TCK)
# User and system time of process $1 so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core that $app_pid uses over $seconds; profiles it into $1
# when given.
measure() {
    local a b
    a=$(cpu_ticks "$app_pid")
    if [ -n "${1:-}" ]; then
        perf record -q -g -o "$work/perf.data" -p "$app_pid" -- sleep "$seconds" >/dev/null 2>&1
        perf report -i "$work/perf.data" --no-children --sort symbol --stdio 2>/dev/null \
            | grep -E '^ +[0-9]' | head -n 15 >"$1"
        # The same by thread: the audio callback's share beside the painting's.
        perf report -i "$work/perf.data" --no-children --sort comm --stdio 2>/dev/null \
            | grep -E '^ +[0-9]' | head -n 8 >"${1%.txt}-threads.txt"
    else
        sleep "$seconds"
    fi
    b=$(cpu_ticks "$app_pid")
    awk -v d=$((b - a)) -v t="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / t / s }'
}

# The editor's size: window width minus the 4-pixel frame on either side.
resize_to() {
    local scale=$1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local extra=$((HEIGHT - (WIDTH - 8) * 2 / 3))
    local w h
    w=$(awk -v s="$scale" 'BEGIN { printf "%d", 1200 * s + 8 }')
    h=$(awk -v s="$scale" -v e="$extra" 'BEGIN { printf "%d", 800 * s + e }')
    xdotool windowmove "$window" 0 0 windowsize "$window" "$w" "$h"
    sleep 3 # the sky is built again for the new scale
}

# Holds eight notes with the on-screen keyboard's computer keys: a click on
# the keyboard gives it the keys, and with no window manager the keys go to
# the window under the pointer, so the pointer rests on the panel's title
# (no tooltip there) while they are held.
keys="a s d f g h j k"
panel_point() { # panel x y at scale s -> screen x y
    eval "$(xdotool getwindowgeometry --shell "$window")"
    awk -v px="$1" -v py="$2" -v s="$3" -v x="$X" -v y="$Y" -v h="$HEIGHT" \
        'BEGIN { printf "%d %d", x + 4 + px * s, y + h - 4 - (800 - py) * s }'
}
hold_notes() {
    # shellcheck disable=SC2046
    xdotool mousemove $(panel_point 600 780 "$1") click 1
    # shellcheck disable=SC2046
    xdotool mousemove $(panel_point 150 20 "$1")
    # shellcheck disable=SC2086
    xdotool keydown $keys
    sleep 2
}
release_notes() {
    # shellcheck disable=SC2086
    xdotool keyup $keys
    xdotool mousemove 2550 1590
    sleep 5 # until the notes have died away
}

xdotool mousemove 2550 1590
printf "%-8s %-6s %-8s %s\n" program scale case "% of a core"
for round in $(seq "$rounds"); do
    for n in "${!programs[@]}"; do
        # A fresh program for each size, so that each idle figure is a
        # fresh panel's.
        for scale in 1 1.5; do
            start_standalone "${programs[$n]}"
            wait_for_window
            sleep 3
            resize_to "$scale"
            for case in idle notes after; do
                profile=""
                [ -n "$perf_dir" ] && [ "$round" = "$rounds" ] && profile="$perf_dir/$n-$case-$scale.txt"
                [ "$case" = notes ] && hold_notes "$scale"
                printf "%-8s %-6s %-8s %s\n" "$n" "$scale" "$case" "$(measure "$profile")"
                [ "$case" = notes ] && release_notes
            done
            quit_standalone
        done
    done
done
