# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model).
# The third-party libraries come from VESPRA_WINDOWS_PREFIX, which
# scripts/build-windows-libs.sh fills (build-windows/prefix by default).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VESPRA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VESPRA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VESPRA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VESPRA_MINGW}-windres)
set(CMAKE_AR ${VESPRA_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VESPRA_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

get_filename_component(VESPRA_DEFAULT_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-windows/prefix" ABSOLUTE)
set(VESPRA_WINDOWS_PREFIX "${VESPRA_DEFAULT_PREFIX}" CACHE PATH "Windows libraries built by scripts/build-windows-libs.sh")
# Try-compiles run in projects of their own: hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VESPRA_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${VESPRA_MINGW} "${VESPRA_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config reads only the prefix, with the static libraries' own dependencies.
set(ENV{PKG_CONFIG_LIBDIR} "${VESPRA_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

# A cross build does not search the host's multiarch folders, where Debian
# keeps the framework's CMake package (it imports the host's juceaide itself).
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "")

# Only Windows system DLLs at run time. The prefix is searched too for the
# libraries that pkg-config names only by -l (the static ones' own needs).
set(VESPRA_STATIC_LINK "-static -static-libgcc -static-libstdc++ -L${VESPRA_WINDOWS_PREFIX}/lib")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VESPRA_STATIC_LINK}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VESPRA_STATIC_LINK}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${VESPRA_STATIC_LINK}")

# Test programs run under Wine, which the test stage sets up (prefix, display);
# CTest lists the tests of a test program when it runs them.
find_program(VESPRA_WINE NAMES wine wine64)
if(VESPRA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VESPRA_WINE}")
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
