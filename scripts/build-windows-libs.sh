#!/usr/bin/env bash
# Builds the third-party libraries that the Windows build links statically, from
# Debian's own source packages, with the MinGW-w64 cross compiler, into
# build-windows/prefix. A library already in the prefix is not built again.
#
# The sources come through `apt-get source` with a deb-src list of this
# script's own, made at run time from the system's apt sources: the system's
# lists are left as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
prefix=$out/prefix
work=$out/libs
host=x86_64-w64-mingw32
jobs=$(( $(nproc) < 16 ? $(nproc) : 16 ))
mkdir -p "$prefix/include" "$prefix/lib" "$work/build"

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=
export CC=$host-gcc-posix CXX=$host-g++-posix
# The shared compiler cache makes a rebuild in a fresh clone quick.
if command -v ccache > /dev/null; then
    export CC="ccache $CC" CXX="ccache $CXX"
fi
export AR=$host-gcc-ar-posix RANLIB=$host-gcc-ranlib-posix
# Plain x86-64 code for any processor; only FFTW's own codelets, chosen at run
# time, use newer instructions.
export CFLAGS="-O2 -march=x86-64 -mtune=generic"
export CXXFLAGS="$CFLAGS"
export CPPFLAGS="-I$prefix/include"
export LDFLAGS="-L$prefix/lib"

# --- Debian source packages through a private apt configuration --------------
apt_dir=$work/apt
apt_options=()

prepare_apt() {
    [ ${#apt_options[@]} -eq 0 ] || return 0
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : > "$apt_dir/sources.list"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$file" > "$apt_dir/sources.list.d/$(basename "$file")"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >> "$apt_dir/sources.list"
    done
    apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
                 -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
                 -o "Dir::State::Lists=$apt_dir/lists"
                 -o "Dir::Cache=$apt_dir/cache"
                 -o "APT::Sandbox::User=$(id -un)")
    apt-get "${apt_options[@]}" update -qq
}

# Unpacks Debian's source package into $work/src/NAME (once) and prints the folder.
debian_source() {
    local name=$1 dir=$work/src/$1
    if [ ! -f "$dir/.unpacked" ]; then
        prepare_apt >&2
        rm -rf "$dir" && mkdir -p "$dir"
        # Newest first; a version that a mirror lacks is passed over for the next.
        local version
        for version in $(apt-cache "${apt_options[@]}" showsrc "$name" | sed -n 's/^Version: //p' | sort -rV | uniq); do
            rm -f "$dir"/*
            (cd "$dir" && apt-get "${apt_options[@]}" source --download-only -qq "$name=$version") >&2 2>/dev/null && break
        done
        (cd "$dir" && dpkg-source --no-check -x ./*.dsc tree >&2)
        touch "$dir/.unpacked"
    fi
    echo "$dir/tree"
}

# Runs "$@" only when the stamp for $1 is missing; the stamp marks a finished install.
built() { [ -f "$prefix/.built-$1" ]; }
mark_built() { touch "$prefix/.built-$1"; }

autotools_build() {
    local src=$1; shift
    local build=$work/build/$(basename "$(dirname "$src")")
    rm -rf "$build" && mkdir -p "$build"
    (cd "$build" && "$src/configure" --host=$host --prefix="$prefix" \
        --disable-shared --enable-static "$@" > configure.log 2>&1 \
        || { tail -40 configure.log; exit 1; }
     make -j"$jobs" > make.log 2>&1 || { tail -40 make.log; exit 1; }
     make install > install.log 2>&1 || { tail -40 install.log; exit 1; })
}

cmake_build() {
    local src=$1 name=$2; shift 2
    local build=$work/build/$name
    rm -rf "$build"
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64.cmake" \
        -DVESPRA_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_COMPILER_LAUNCHER="$(command -v ccache || true)" -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" "$@" > "$build.configure.log" 2>&1 \
        || { tail -40 "$build.configure.log"; return 1; }
    cmake --build "$build" --parallel "$jobs" > "$build.build.log" 2>&1 || { tail -40 "$build.build.log"; return 1; }
    cmake --install "$build" > "$build.install.log" 2>&1
}

# --- the libraries --------------------------------------------------------
build_zlib() {
    local src; src=$(debian_source zlib)
    local build=$work/build/zlib
    rm -rf "$build" && cp -a "$src" "$build"
    (cd "$build" && CHOST=$host ./configure --static --prefix="$prefix" > configure.log 2>&1 \
        && make -j"$jobs" libz.a > make.log 2>&1 && make install > install.log 2>&1) \
        || { tail -40 "$build"/*.log; return 1; }
}

build_png() { autotools_build "$(debian_source libpng1.6)" --disable-tools; }

build_jpeg() {
    local src; src=$(debian_source libjpeg-turbo)
    # The framework includes jpeglib.h inside a namespace of its own, after
    # windows.h has read rpcndr.h: the Windows jconfig.h must declare boolean
    # (unsigned char, as rpcndr.h's) even then, for the library and for it.
    sed -i -e '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
        "$src/win/jconfig.h.in"
    grep -q "^typedef unsigned char boolean;" "$src/win/jconfig.h.in"
    cmake_build "$src" jpeg \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
        -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
    # The framework builds the decoder with JPEG_INTERNALS, which needs jpegint.h.
    cp "$src/jpegint.h" "$prefix/include/"
}

build_ogg() { autotools_build "$(debian_source libogg)"; }

build_vorbis() { autotools_build "$(debian_source libvorbis)" --disable-docs --disable-examples --disable-oggtest; }

build_flac() {
    autotools_build "$(debian_source flac)" --disable-ogg --disable-cpplibs --disable-programs \
        --disable-examples --disable-doxygen-docs --disable-xmms-plugin --disable-stack-smash-protection
    # A static libFLAC is used without the DLL import declarations.
    sed -i -E 's/^(Cflags:.*)$/\1 -DFLAC__NO_DLL/' "$prefix/lib/pkgconfig/flac.pc"
}

build_fftw() {
    # FFTW's SIMD codelets are compiled for SSE2/AVX/AVX2 and chosen at run time.
    autotools_build "$(debian_source fftw3)" --enable-float --enable-sse2 --enable-avx --enable-avx2 \
        --with-our-malloc --disable-fortran --disable-doc --disable-threads
}

build_mpg123() {
    autotools_build "$(debian_source mpg123)" --disable-components --enable-libmpg123 \
        --with-cpu=x86-64 --disable-modules
}

build_gtest() {
    cmake_build /usr/src/googletest gtest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include
}

# Libraries that need none of the others build side by side; then those that do.
build_all() {
    local pids=() names=() name failed=0
    for name in "$@"; do
        if built "$name"; then continue; fi
        ( "build_$name" > "$work/$name.log" 2>&1 && mark_built "$name" ) &
        pids+=($!) names+=("$name")
    done
    local i
    for i in "${!pids[@]}"; do
        if wait "${pids[$i]}"; then
            echo "built ${names[$i]}"
        else
            echo "FAILED to build ${names[$i]} (log: $work/${names[$i]}.log):"
            tail -30 "$work/${names[$i]}.log"
            failed=1
        fi
    done
    return $failed
}

command -v $CXX > /dev/null || { echo "$CXX is missing: run scripts/install-deps.sh --test"; exit 1; }
start=$(date +%s)
# apt is prepared once before the side-by-side builds, which then only read it.
for lib in zlib libpng1.6 libjpeg-turbo libogg libvorbis flac fftw3 mpg123; do
    case $lib in
        libpng1.6) stamp=png ;; libjpeg-turbo) stamp=jpeg ;; libogg) stamp=ogg ;;
        libvorbis) stamp=vorbis ;; fftw3) stamp=fftw ;; *) stamp=$lib ;;
    esac
    built "$stamp" || debian_source "$lib" > /dev/null
done
build_all zlib ogg jpeg fftw mpg123 flac gtest
build_all png vorbis
echo "Windows libraries ready in $prefix ($(( $(date +%s) - start )) s)"
