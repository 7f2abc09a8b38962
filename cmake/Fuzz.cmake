# libFuzzer build (clang only): every unit is instrumented for coverage on top
# of the address and undefined-behaviour sanitizers (cmake/Sanitizers.cmake);
# the fuzz targets in tests/fuzz link libFuzzer's main. tests/fuzz/run-fuzz.sh
# drives them.
if(VESPRA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VESPRA_FUZZ needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
