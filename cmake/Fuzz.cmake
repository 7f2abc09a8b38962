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

# The engine's signal processing and the loudness analysis compare numbers in
# every sample's loop: tracing those comparisons would take most of a target's
# time and guides no input, so their sources keep only the coverage counters.
function(vespra_fuzz_engine_without_comparison_tracing)
    get_target_property(sources Vespra26 SOURCES)
    list(FILTER sources INCLUDE REGEX "^(engine/|samplefiles/SampleLoudness)")
    list(TRANSFORM sources PREPEND "${PROJECT_SOURCE_DIR}/src/")
    set_property(SOURCE ${sources} DIRECTORY "${PROJECT_SOURCE_DIR}/src"
        APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
endfunction()
if(VESPRA_FUZZ)
    cmake_language(DEFER CALL vespra_fuzz_engine_without_comparison_tracing)
endif()
