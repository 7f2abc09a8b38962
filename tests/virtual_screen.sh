# Sourced by the tests that drive the standalone as a person would: gives the
# script a virtual 1920x1080 screen of its own (VIRTUAL_SCREEN, e.g.
# 2560x1600x24, set before sourcing asks for another size) and a fresh home
# (no settings from earlier runs), and removes both, with the program, when
# it exits.
#
# After sourcing: DISPLAY and HOME are set, $work is a scratch folder, and a
# program started in the background should have its pid put in $app_pid.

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

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${VIRTUAL_SCREEN:-1920x1080x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export HOME="$work/home"
export JACK_NO_START_SERVER=1 # no audio server is started for the program
mkdir -p "$HOME"
