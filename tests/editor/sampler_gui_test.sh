#!/usr/bin/env bash
# The patch files and the sampler strip as a person uses them, on a virtual
# screen with a silent JACK server for audio: loads a patch file and a sound
# through the real file dialogs (zenity), records Vespra's own output while
# the on-screen keyboard plays, saves the take (as take.mp3, which writes
# take.wav), saves it again over the existing take.wav (which the dialog did
# not ask about, so Vespra asks), and saves the patch. Checks the files and,
# on screenshots, the sample view, the notice and the question.
#
# usage: sampler_gui_test.sh <standalone executable> <output folder>
# Switches the source to Input with the standalone's input muted, as it is by
# default, and looks for the notice that says so.
# Leaves the screenshots (patch.png, sound.png, armed.png, recording.png,
# take.png, saved.png, question.png, input-muted.png) in the folder.
set -euo pipefail

app=$1
out=$2
source "$(dirname "$0")/../virtual_screen.sh"
require_tools xdotool xwd convert zenity jackd sox soxi
fresh_output_folder "$out"

# A JACK server of this run's own, driven by its clock rather than a sound
# card, so that the standalone processes audio in real time.
export JACK_DEFAULT_SERVER="vespra-gui-$$"
jack_pid=""
trap '[ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null; cleanup' EXIT
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 >"$work/jack.log" 2>&1 &
jack_pid=$!
sleep 1

files="$work/files"
mkdir -p "$files"
cat >"$files/night.vespra" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<VespraPatch name="GUI Test Patch" trim="1.5" echoOn="0"/>
EOF
sox -n -r 44100 -c 2 -b 16 "$files/tone.wav" synth 1.5 sine 330 vol 0.5

start_standalone "$app"
wait_for_window
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
ex=$((X + 4))                  # the editor sits inside a 4-pixel border,
ey=$((Y + HEIGHT - 4 - 800))   # at the bottom of the window

fail() { echo "FAIL: $*"; shot "$out/failed.png"; exit 1; }
# Screenshot of the editor only, after moving the mouse out of the way.
editor_shot() {
    xdotool mousemove 1910 1070
    sleep 0.5
    shot "$work/screen.png"
    convert "$work/screen.png" -crop "1200x800+$ex+$ey" +repage "$1"
}
# Pixels brighter than half white in a panel rectangle w h x y: text, not sky.
bright_pixels() { convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -threshold 50% -format "%[fx:round(mean*w*h)]" info:; }
# Pixels that differ between the same panel rectangle w h x y of two shots.
changed() {
    convert "$1" -crop "$3x$4+$5+$6" +repage "$work/a.png"
    convert "$2" -crop "$3x$4+$5+$6" +repage "$work/b.png"
    # compare exits with 1 when the pictures differ; only its count matters.
    { compare -metric AE -fuzz 5% "$work/a.png" "$work/b.png" null: 2>&1 || true; } | awk '{ printf "%d", $1 }'
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
click() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; }
# Answers the zenity dialog titled $1 with the path $2 typed into it.
answer_dialog() {
    local dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no dialog \"$1\""
    sleep 1 # until the file chooser takes keys
    xdotool mousemove 400 300
    xdotool windowfocus --sync "$dialog"
    if [ "$3" = open ]; then xdotool key ctrl+l; else xdotool key ctrl+a; fi
    sleep 0.3
    xdotool type --delay 10 "$2"
    sleep 0.3
    xdotool key Return
    for _ in $(seq 50); do xdotool search --name "^$1\$" >/dev/null 2>&1 || break; sleep 0.1; done
    sleep 1
}

# Panel places: the top bar's Load and Save, the strip's buttons, the
# sample view, the notice strip.
view="300 70 16 484"
notice="200 14 300 44" # where a short notice's text starts

editor_shot "$work/start.png"

# 1. A patch file through the top bar's Load.
click 705 27
answer_dialog "Load a Vespra patch" "$files/night.vespra" open
editor_shot "$out/patch.png"

# 2. A sound through the strip's Load: the view fills with its waveform.
empty=$(brightness "$work/start.png" $view)
click 41 571
answer_dialog "Load a sound" "$files/tone.wav" open
editor_shot "$out/sound.png"
loaded=$(brightness "$out/sound.png" $view)
echo "sample view brightness: empty $empty, with the sound $loaded"
awk -v a="$empty" -v b="$loaded" 'BEGIN { exit !(b > a + 0.1) }' || fail "the loaded sound does not show"

# 3. Record Vespra's own output: armed (Wait is on), started by the first
#    note of the on-screen keyboard, stopped by the Stop button.
click 284 571
editor_shot "$out/armed.png"
overlay=$(changed "$out/sound.png" "$out/armed.png" $view)
echo "armed: $overlay pixels of the view changed"
at_least "$overlay" 500 || fail "no waiting overlay"
xdotool mousemove $((ex + 600)) $((ey + 780)) mousedown 1
sleep 1.5
shot "$work/screen.png"
convert "$work/screen.png" -crop "1200x800+$ex+$ey" +repage "$out/recording.png"
sleep 0.5
xdotool mouseup 1
xdotool mousemove $((ex + 640)) $((ey + 780)) mousedown 1
sleep 1
xdotool mouseup 1
sleep 1
click 284 571
sleep 0.5
editor_shot "$out/take.png"

# 4. Save the take as take.mp3: written as WAV under take.wav.
before=$(bright_pixels "$out/take.png" $notice)
click 95 571
answer_dialog "Save the sample" "$files/take.mp3" save
editor_shot "$out/saved.png"
[ -f "$files/take.wav" ] || fail "take.wav was not written"
[ ! -e "$files/take.mp3" ] || fail "take.mp3 was written"
after=$(bright_pixels "$out/saved.png" $notice)
echo "notice strip: $before bright pixels before saving, $after after"
at_least "$after" $((before + 60)) || fail "no notice after saving"
bits=$(soxi -b "$files/take.wav")
seconds=$(soxi -D "$files/take.wav")
peak=$(sox "$files/take.wav" -n stats 2>&1 | awk '/Pk lev dB/ { print $4 }')
echo "take.wav: $bits-bit, $seconds s, peak $peak dB"
[ "$bits" = 24 ] || fail "take.wav is $bits-bit, not 24-bit"
# About four seconds of playing; a busy machine stretches the clicks between
# the first note and Stop, so only a take that never stopped (60 s) fails.
awk -v s="$seconds" 'BEGIN { exit !(s > 2.0 && s < 30.0) }' || fail "the take lasts $seconds s"
awk -v p="$peak" 'BEGIN { exit !(p > -1.05 && p < -0.95) }' || fail "the take peaks at $peak dB, not -1 dB"

# 5. Saved again as take.mp3, it would replace take.wav, which the dialog
#    never asked about: Vespra asks, and Replace writes a new file.
inode=$(stat -c %i "$files/take.wav")
click 95 571
answer_dialog "Save the sample" "$files/take.mp3" save
editor_shot "$out/question.png"
[ "$(stat -c %i "$files/take.wav")" = "$inode" ] || fail "take.wav was replaced without asking"
box=$(changed "$out/saved.png" "$out/question.png" 440 132 380 334)
echo "question: $box pixels of its box changed"
at_least "$box" 8000 || fail "no question shown"
click 669 437 # Replace
sleep 1
[ "$(stat -c %i "$files/take.wav")" != "$inode" ] || fail "Replace did not write take.wav"

# 6. The patch through the top bar's Save, named without an extension.
click 766 27
answer_dialog "Save the patch" "$files/saved" save
[ -f "$files/saved.vespra" ] || fail "saved.vespra was not written"
for attribute in 'name="GUI Test Patch"' 'trim="1.5"' 'echoOn="0.0"'; do
    grep -q "$attribute" "$files/saved.vespra" || fail "saved.vespra lacks $attribute"
done
head -c 200 "$files/saved.vespra"; echo

# 7. Input while the standalone's input is muted (its default): the notice
#    says so and how to unmute it.
before=$(bright_pixels "$out/question.png" 600 14 300 44)
click 160 571
editor_shot "$out/input-muted.png"
after=$(bright_pixels "$out/input-muted.png" 600 14 300 44)
echo "muted input: $before bright pixels in the notice box before, $after after"
at_least "$after" $((before + 150)) || fail "no notice about the muted input"

quit_standalone
[ "$app_status" = 0 ] || { echo "FAIL: the program ended with status $app_status"; tail -n 5 "$work/app.log"; exit 1; }
echo "PASS"
