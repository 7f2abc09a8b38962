#!/usr/bin/env bash
# Installs what building, running and testing Vespra 26 needs on Debian, and
# nothing that is already there. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache patch
    juce-modules-source juce-tools
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev fonts-dejavu-core
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
    libfftw3-dev libebur128-dev
    libmpg123-dev
    libgtest-dev libbenchmark-dev
    zenity
)
if [ "${1:-}" = "--test" ]; then
    packages+=(xvfb xauth xdotool x11-apps imagemagick sox lame jackd2 clang libclang-rt-14-dev python3 python3-numpy)
    # The Windows cross build and its checks under Wine (scripts/test-windows.sh).
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
               dpkg-dev wine64 wine pulseaudio pulseaudio-utils)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
