# Sourced by the tests that drive the standalone as a person would: gives the
# script a virtual 1920x1080 screen of its own (VIRTUAL_SCREEN, e.g.
# 2560x1600x24, set before sourcing asks for another size) and a fresh home
# (no settings from earlier runs), and removes both, with the program, when
# it exits.
#
# After sourcing: DISPLAY and HOME are set, $work is a scratch folder, and
# the functions below start the standalone, find its window and end it. A
# program started in the background otherwise should have its pid put in
# $app_pid.

command -v Xvfb >/dev/null || { echo "FAIL: Xvfb missing"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a display number no other server holds, so tests run side
# by side; -noreset keeps the server's state (atoms, pointer) while no client
# is connected, as a real screen does.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 "${VIRTUAL_SCREEN:-1920x1080x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export HOME="$work/home"
export JACK_NO_START_SERVER=1 # no audio server is started for the program
mkdir -p "$HOME"

# Fails unless every program named is installed.
require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
}

# An output folder $1 for the screenshots, without those of an earlier run.
fresh_output_folder() {
    mkdir -p "$1"
    rm -f "$1"/*.png
}

# A screenshot of the whole virtual screen into the picture file $1.
shot() { xwd -root -silent | convert xwd:- "$1"; }

# Mean brightness (0..1) of the rectangle w h x y ($2 to $5) of the picture $1.
brightness() { convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -format "%[fx:mean]" info:; }

# Starts the standalone $1 in the background, its output in $work/app.log.
start_standalone() {
    "$1" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Waits up to 30 s for the standalone's window (a loaded machine starts it
# slowly) and puts its id in $window.
wait_for_window() {
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --name "^Vespra 26$" 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "FAIL: no window"; cat "$work/app.log"; exit 1; }
}

# Waits up to $1 seconds for the standalone to end and leaves its exit
# status in $app_status; fails when it is still running.
wait_for_exit() {
    for _ in $(seq $(($1 * 10))); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "FAIL: the program is still running $1 s later"
        exit 1
    fi
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=""
}

# Quits the standalone the way a keyboard break does.
quit_standalone() {
    kill -INT "$app_pid"
    wait_for_exit 5
}
