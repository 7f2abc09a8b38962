#!/usr/bin/env bash
# The idle standalone on a virtual screen, as a person would leave it: two
# screenshots a second apart differ only where the twinkling stars are, that
# is inside the squares the panel repaints for its sixty twinkles, at the
# editor's normal size (1200 x 800) and at 1.5 times it (1800 x 1200).
#
# usage: idle_screenshots_test.sh <standalone executable> <vespra_twinkle_check> <output folder>
# Leaves the editor's screenshots (editor-1x.png, editor-1.5x.png) in the
# folder, and any pair of shots that differed elsewhere (unsettled-*.png).
set -euo pipefail

app=$1
check=$2
out=$3
VIRTUAL_SCREEN=2560x1600x24 # room for the window at 1.5 times
source "$(dirname "$0")/../virtual_screen.sh"
require_tools xdotool xwd convert
fresh_output_folder "$out"

# The pointer starts mid-screen, where a control will be: out of the way
# before the program starts, so that no tooltip comes up.
xdotool mousemove 2550 1590
start_standalone "$app"
wait_for_window
sleep 2 # let the first paint finish

# Checks one size: the window's frame is a 4-pixel border with the title bar
# and the input-muted strip above the editor.
check_idle() {
    local name=$1 scale=$2
    eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    local editor_w=$((WIDTH - 8))
    local editor_h=$(awk -v w="$editor_w" 'BEGIN { printf "%d", w / 1.5 + 0.5 }')
    local ex=$((X + 4)) ey=$((Y + HEIGHT - 4 - editor_h))
    echo "$name: editor ${editor_w}x$editor_h at $ex,$ey"
    awk -v w="$editor_w" -v s="$scale" 'BEGIN { exit !(w == 1200 * s) }' \
        || { echo "FAIL: editor width $editor_w, not 1200 x $scale"; exit 1; }

    # A loaded machine may still be finishing the start-up (the first
    # program, the sky for a new size): a few pairs of shots are allowed for
    # the panel to settle, after which only the twinkles may move.
    shot "$work/after.png"
    for attempt in 1 2 3; do
        mv "$work/after.png" "$work/before.png"
        sleep 1
        shot "$work/after.png"
        if "$check" "$work/before.png" "$work/after.png" "$ex" "$ey" "$scale"; then
            convert "$work/after.png" -crop "${editor_w}x$editor_h+$ex+$ey" +repage "$out/editor-$name.png"
            return
        fi
        cp "$work/before.png" "$out/unsettled-$name-$attempt-before.png"
        cp "$work/after.png" "$out/unsettled-$name-$attempt-after.png"
    done
    echo "FAIL: the idle $name editor keeps changing outside its twinkles"
    exit 1
}

check_idle 1x 1
# The window's frame around an 1800 x 1200 editor; the sky is rebuilt for
# the new scale off the message thread, so give it a moment.
xdotool windowmove "$window" 0 0 windowsize "$window" 1808 $((1200 + HEIGHT - 800))
sleep 3
check_idle 1.5x 1.5

quit_standalone
echo "PASS"
