#!/usr/bin/env bash
# The standalone keeps its state across starts: started with a fresh home and
# closed through its window, it leaves "filterState" in its settings file; a
# state put there (a parameter value and a sample) is restored at the next
# start, which shows in the state it saves when closed again.
#
# usage: standalone-state.sh <standalone executable> <vespra_standalone_helper>
set -euo pipefail

app=$1
helper=$2
source "$(dirname "$0")/../virtual_screen.sh"

# Starts the standalone, waits for its window, closes it and waits for it to quit.
start_and_close() {
    exec 4< <("$helper" close "Vespra 26" 30; echo "closed $?")
    read -r ready <&4 && [ "$ready" = "ready" ] || { echo "FAIL: the helper has no display"; exit 1; }
    start_standalone "$app"
    read -r closed <&4
    exec 4<&-
    [ "$closed" = "closed 0" ] || { echo "FAIL: no window"; cat "$work/app.log"; exit 1; }
    wait_for_exit 20
    [ "$app_status" = 0 ] || { echo "FAIL: the standalone exited with an error"; cat "$work/app.log"; exit 1; }
}

start_and_close
settings="$HOME/.config/Vespra 26.settings"
[ -f "$settings" ] || { echo "FAIL: no settings file"; find "$HOME"; exit 1; }
grep -q 'name="filterState"' "$settings" || { echo "FAIL: no filterState in the settings"; cat "$settings"; exit 1; }
read -r volume sample frames < <("$helper" show "$settings" volume)
echo "first run saved volume $volume, sample $sample"
[ "$sample" = "-" ] || { echo "FAIL: a fresh start has a sample ($sample)"; exit 1; }

"$helper" edit "$settings" volume 2.75 "kept-sine"
start_and_close
read -r volume sample frames < <("$helper" show "$settings" volume)
echo "second run saved volume $volume, sample $sample of $frames frames"
awk -v v="$volume" 'BEGIN { exit !(v > 2.7499 && v < 2.7501) }' || { echo "FAIL: volume $volume, not 2.75"; exit 1; }
[ "$sample" = "kept-sine" ] && [ "$frames" = "4410" ] || { echo "FAIL: the sample did not survive the restart"; exit 1; }
echo "PASS: the standalone restores its state from its settings file"
