#!/usr/bin/env bash
# Starts the built standalone on its own virtual 1920x1080 screen, as a person
# would meet it: finds its window, checks that the editor opens at 1200 x 800,
# clicks the Echo switch twice and checks on screen that it turns and turns
# back, then quits the program the way a keyboard break does.
#
# usage: standalone_gui_test.sh <standalone executable> <output folder>
# Leaves the screenshots (window.png, editor.png, toggled.png) in the folder.
set -euo pipefail

app=$1
out=$2
source "$(dirname "$0")/../virtual_screen.sh"
require_tools xdotool xwd convert
fresh_output_folder "$out"

start_standalone "$app"
wait_for_window
sleep 2 # let the first paint finish

eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"


xdotool mousemove 1910 1070 # out of the way: no hover, no tooltip
sleep 0.5
shot "$work/before.png"
convert "$work/before.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$out/window.png"

# The framework's window frame: a 4-pixel border, the title bar and, since
# the input is muted, the notification strip, with the editor at the bottom.
border=4
ex=$((X + border))
ey=$((Y + HEIGHT - border - 800))
editor_w=$((WIDTH - 2 * border))
[ "$editor_w" -eq 1200 ] || { echo "FAIL: editor width $editor_w, not 1200"; exit 1; }
frame_top=$((HEIGHT - border - 800))
case $frame_top in
    30|60) ;; # title bar, with or without the notification strip
    *) echo "FAIL: editor height is not 800 (frame top $frame_top)"; exit 1 ;;
esac
convert "$work/before.png" -crop "1200x800+$ex+$ey" +repage "$out/editor.png"

# The editor's own sky, not the frame, fills its top-left corner and its bottom edge.
corner=$(convert "$out/editor.png" -crop 20x20+0+0 +repage -format "%[fx:mean]" info:)
awk -v c="$corner" 'BEGIN { exit !(c < 0.2) }' || { echo "FAIL: editor corner is not the dark sky ($corner)"; exit 1; }

# Echo On sits at panel (1120, 642, 56, 32); its pill is below the caption.
cx=$((ex + 1148)); cy=$((ey + 664))
pill() { brightness "$1" 12 8 $((ex + 1123)) $((ey + 660)); }
# Clicks the switch, moves the pointer away and takes a screenshot into $1.
click_echo() {
    xdotool mousemove "$cx" "$cy" click 1
    sleep 0.6
    xdotool mousemove 1910 1070
    sleep 0.6
    shot "$1"
}
start=$(pill "$work/before.png")

click_echo "$work/toggled.png"
convert "$work/toggled.png" -crop "1200x800+$ex+$ey" +repage "$out/toggled.png"
toggled=$(pill "$work/toggled.png")

click_echo "$work/back.png"
back=$(pill "$work/back.png")
echo "Echo pill brightness: start $start, after a click $toggled, after another $back"

# Lit (0.45 fill and a glow) against unlit (0.14): a clear step either way.
awk -v a="$start" -v b="$toggled" -v c="$back" 'BEGIN {
    d = a - b; if (d < 0) d = -d
    e = a - c; if (e < 0) e = -e
    exit !(d > 0.05 && e < 0.02)
}' || { echo "FAIL: the Echo switch did not turn and turn back"; exit 1; }

quit_standalone
echo "PASS"
