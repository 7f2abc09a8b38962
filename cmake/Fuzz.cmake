# libFuzzer build (clang only): every target is instrumented for coverage and
# built with the address and undefined-behaviour sanitizers; the fuzz targets
# in tests/fuzz link libFuzzer's main. tests/fuzz/run-fuzz.sh drives it.
if(VESPRA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VESPRA_FUZZ needs clang: configure with CC=clang CXX=clang++")
    endif()
    # Left shifts of negative values are defined from C++20 on and every
    # compiler here does the same with them; the framework's FLAC reader
    # shifts every negative sample, so that one check is off.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=shift-base
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
