# Sanitizer builds: VESPRA_SANITIZE for address + undefined behaviour,
# VESPRA_TSAN for threads. scripts/sanitized-build.sh configures and builds them
# with clang; GCC works as well.
# The fuzz targets always run under address + undefined behaviour.
if(VESPRA_FUZZ)
    set(VESPRA_SANITIZE ON)
endif()
if(VESPRA_SANITIZE AND VESPRA_TSAN)
    message(FATAL_ERROR "VESPRA_SANITIZE and VESPRA_TSAN cannot be combined")
endif()

set(vespra_sanitizers "")
if(VESPRA_SANITIZE)
    set(vespra_sanitizers address,undefined)
elseif(VESPRA_TSAN)
    set(vespra_sanitizers thread)
endif()

if(vespra_sanitizers)
    add_compile_options(-fsanitize=${vespra_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${vespra_sanitizers})

    # The VST3 is a module linked with --no-undefined, and clang links a
    # sanitizer runtime into executables only. Address: every binary takes
    # the runtime's shared library, found through the rpath. Thread: that
    # runtime must start before any other library, so the executables keep
    # the static one, which exports its functions to the module loaded into
    # them; the module leaves them undefined.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        if(VESPRA_SANITIZE)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-runtime-dir
                            OUTPUT_VARIABLE vespra_sanitizer_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
            add_link_options(-shared-libsan "LINKER:-rpath,${vespra_sanitizer_runtime_dir}")
        else()
            cmake_language(DEFER CALL set_property TARGET Vespra26_VST3 APPEND PROPERTY LINK_OPTIONS "LINKER:-z,undefs")
        endif()
    endif()
endif()

# Left shifts of negative values are defined from C++20 on and every compiler
# here does the same with them; the framework's FLAC reader shifts every
# negative sample, so that check is off in the framework unit holding it only.
# Deferred: the unit is known once the framework is found and src/ is read.
function(vespra_allow_framework_negative_shifts)
    set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp"
        DIRECTORY "${PROJECT_SOURCE_DIR}/src"
        APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=shift-base)
endfunction()
if(VESPRA_SANITIZE)
    cmake_language(DEFER CALL vespra_allow_framework_negative_shifts)
endif()
