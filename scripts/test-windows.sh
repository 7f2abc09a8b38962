#!/usr/bin/env bash
# Builds the Windows deliverables (libraries and build reused when present)
# and checks them under Wine in a virtual X server of its own:
#   - both import only Windows system DLLs and carry the version resource;
#   - no object of ours is compiled for AVX;
#   - the unit tests, built for Windows, pass under Wine;
#   - the project's own VST3 host loads the Windows module, checks it and
#     renders a chord that matches the Linux VST3's render within 1e-4;
#   - the standalone starts with Wine's PulseAudio driver on a private server
#     whose sink is silent, a click on its on-screen keyboard sounds in the
#     sink's monitor; a picture of its window is kept in build-windows/logs
#     (docs/windows-standalone.png is one such picture).
# Prints a summary; exits non-zero when any check failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(( $(nproc) < 16 ? $(nproc) : 16 ))
windows=$root/build-windows/build
artefacts=$windows/src/Vespra26_artefacts/Release
exe="$artefacts/Standalone/Vespra 26.exe"
module="$artefacts/VST3/Vespra 26.vst3/Contents/x86_64-win/Vespra 26.vst3"
logs=$root/build-windows/logs # kept after the run: the test log, the host check's, Wine's
results=()
failures=0

record() { # NAME STATUS [DETAIL]
    if [ "$2" -eq 0 ]; then results+=("passed  $1${3:+: $3}"); else results+=("FAILED  $1${3:+: $3}"); failures=$((failures + 1)); fi
}
timed() { local start=$SECONDS; "$@"; local status=$?; elapsed=$((SECONDS - start)); return $status; }

scripts/install-deps.sh --test || exit 1

# --- build --------------------------------------------------------------
timed scripts/build-windows.sh; status=$?
record "Windows build (libraries and deliverables)" $status "${elapsed} s"
if [ $status -ne 0 ]; then
    printf '%s\n' "${results[@]}"; echo "WINDOWS TESTS: FAILED"; exit 1
fi

# --- a private Wine, X server and PulseAudio server ----------------------
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vespra-windows.XXXXXX")
pids=()
cleanup() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installers
export XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" "$scratch/pulse-home" && chmod 700 "$XDG_RUNTIME_DIR"

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1920x1080x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <&"$displayfd" || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=:$display

pulse_socket=$XDG_RUNTIME_DIR/pulse/native
mkdir -p "$XDG_RUNTIME_DIR/pulse"
# Its own home too: the server keeps its state and cookie there.
HOME=$scratch/pulse-home XDG_CONFIG_HOME=$scratch/pulse-home pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    -L "module-native-protocol-unix socket=$pulse_socket auth-anonymous=1" \
    -L "module-null-sink sink_name=silent rate=48000" \
    -L "module-always-sink" > "$scratch/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$pulse_socket PULSE_SINK=silent
for _ in $(seq 50); do pactl info > /dev/null 2>&1 && break; sleep 0.2; done
pactl set-default-sink silent > /dev/null 2>&1

# One server for every program, and Wine's own services started once by
# wineboot with their output in its log: started by the first test program
# instead, they would hold that program's output pipes open after it ends.
wineserver -p > /dev/null 2>&1
timed wineboot -i > "$scratch/wineboot.log" 2>&1
record "Wine prefix made" $? "${elapsed} s"

# --- static linking, version resource, no AVX in our code ----------------
check_imports() {
    local file status=0 dll
    for file in "$exe" "$module"; do
        for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            case "${dll,,}" in
                advapi32.dll|comdlg32.dll|dxgi.dll|gdi32.dll|imm32.dll|kernel32.dll|msvcrt.dll|ole32.dll|oleaut32.dll|\
                shell32.dll|shlwapi.dll|user32.dll|version.dll|wininet.dll|winmm.dll|ws2_32.dll|wsock32.dll|\
                comctl32.dll|dwmapi.dll|d2d1.dll|dwrite.dll|opengl32.dll|crypt32.dll|rpcrt4.dll|uuid.dll|setupapi.dll) ;;
                *) echo "$(basename "$file") imports $dll, not a Windows system DLL"; status=1 ;;
            esac
        done
        echo "$(basename "$file"): $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
    done
    return $status
}
check_imports; record "only Windows system DLLs imported (objdump -p)" $?
python3 tests/windows/check_version_resource.py "$exe" "$module"
record "version resource: Dobrun, Vespra 26, 1.0.0" $?

ymm_outside_dispatch() { # OBJECT: its instructions on ymm registers outside the dispatched AVX2 functions
    x86_64-w64-mingw32-objdump -d --no-show-raw-insn "$1" 2>/dev/null |
        awk '/^[0-9a-f]+ <.*>:$/ { wide = /Dispatch7runWide/ } /%ymm/ && !wide { n++ } END { print n + 0 }'
}
export -f ymm_outside_dispatch

check_no_avx() {
    # Our objects (the framework's included) are not compiled with AVX options,
    # and hold instructions on ymm registers only in the engine's few loops
    # compiled for AVX2 one function at a time (Dispatch::runWide), which run
    # only where the processor has AVX2; FFTW's codelets, in its library, are
    # chosen by FFTW at run time.
    if grep -E -- '-m(avx|fma)|-march=(native|haswell|skylake|x86-64-v[34])' "$windows/build.ninja" > /dev/null; then
        echo "an AVX option in build.ninja"; return 1
    fi
    local found
    found=$(find "$windows" -name '*.obj' -print0 | xargs -0 -n 1 -P "$jobs" bash -c 'ymm_outside_dispatch "$0"' | awk '{ n += $1 } END { print n + 0 }')
    echo "instructions on ymm registers outside the dispatched AVX2 functions: $found"
    [ "$found" -eq 0 ]
}
check_no_avx; record "no object of ours compiled for AVX" $?

# --- unit tests under Wine ------------------------------------------------
rm -rf "$logs" && mkdir -p "$logs"
unit_tests() {
    ctest --test-dir "$windows" --parallel "$jobs" --output-on-failure --timeout 600 \
        --output-junit "$logs/ctest.xml" > "$logs/ctest.log" 2>&1 && return 0
    # Now and then (about one test in a thousand, under load) Wine's launcher
    # fails within some 10 ms, before the test program prints its first line;
    # only such tests run once more, and are named. Any other failure stands.
    local silent
    silent=$(python3 tests/windows/silent_failures.py "$logs/ctest.xml")
    [ -n "$silent" ] && [ "$(grep -c . <<< "$silent")" -eq "$(sed -n '/The following tests FAILED/,$p' "$logs/ctest.log" | grep -cE '^\s+[0-9]+ - ')" ] \
        || return 1
    echo "run again, as their program printed nothing:" $silent
    ctest --test-dir "$windows" --output-on-failure --timeout 600 \
        -R "^($(sed 's/[][().*+?^$|\\/]/\\&/g' <<< "$silent" | paste -sd'|'))\$" > "$logs/ctest-again.log" 2>&1
}
timed unit_tests; status=$?
grep -E "tests passed|tests failed|Total Test time|\*\*\*Failed|\*\*\*Timeout|Not Run" "$logs/ctest.log" | tail -25
[ -f "$logs/ctest-again.log" ] && grep -E "Test +#|tests passed" "$logs/ctest-again.log"
skipped=$(grep -c "\*\*\*Skipped" "$logs/ctest.log")
[ $status -eq 0 ] || sed -n '/The following tests FAILED/,$p' "$logs/ctest.log" "$logs/ctest-again.log" 2>/dev/null
again=""
[ -f "$logs/ctest-again.log" ] && again="; run again: $(grep -cE 'Test +#' "$logs/ctest-again.log")"
record "unit tests under Wine" $status "$(grep -E 'tests passed' "$logs/ctest.log" | tail -1); $skipped skipped$again; ${elapsed} s"

# --- own VST3 host against the Linux VST3's render ------------------------
vst3_check() {
    # The reference: the Linux VST3 through the Linux offline renderer (built
    # with the Linux build's own settings if it is not there yet).
    [ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > "$scratch/linux-configure.log" || return 1
    cmake --build build --parallel "$jobs" --target vespra-render Vespra26_VST3 > "$scratch/linux-build.log" 2>&1 \
        || { tail -20 "$scratch/linux-build.log"; return 1; }
    build/tools/vespra-render tests/windows/chord.txt --vst3 "build/src/Vespra26_artefacts/Release/VST3/Vespra 26.vst3" \
        -o "$logs/linux-chord.wav" || return 1
    wine "$windows/tests/windows/vespra-vst3-host-check.exe" "$(winepath -w "$module")" "$(winepath -w tests/windows/chord.txt)" \
        "$(winepath -w "$logs/windows-chord.wav")" "$(winepath -w "$logs/linux-chord.wav")"
}
vst3_check > "$logs/vst3.log" 2>&1; status=$?
grep -v "^\s*$" "$logs/vst3.log" | tail -15
record "own VST3 host: Windows module described and rendering as the Linux VST3" $status "$(sed -n 's/.*largest difference from [^:]*: \([0-9.e-]*\).*/largest difference \1/p' "$logs/vst3.log")"

# --- the standalone with sound --------------------------------------------
timed bash tests/windows/standalone_sound_check.sh "$exe" "$logs/standalone" "$logs/windows-standalone.png"
record "standalone under Wine: a keyboard click sounds in the PulseAudio sink" $? "${elapsed} s"

echo
echo "Windows checks (Wine $(wine --version 2>/dev/null)):"
printf '  %s\n' "${results[@]}"
if [ $failures -eq 0 ]; then
    echo "WINDOWS TESTS: ALL PASSED"
    exit 0
fi
echo "WINDOWS TESTS: FAILED ($failures)"
exit 1
