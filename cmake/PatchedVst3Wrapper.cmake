# The VST3 plug-in is built with a patched copy of the framework's VST3 wrapper
# (cmake/patches/juce_VST3_Wrapper.patch says what it changes). The copy is made
# and patched at configure time; a patch that no longer applies stops the
# configure. The framework's one-line unit that includes the wrapper is then
# replaced by the copy in the VST3 wrapper's sources.
function(vespra_use_patched_vst3_wrapper)
    set(wrapper_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")
    set(original "${wrapper_dir}/juce_VST3_Wrapper.cpp")
    set(patch_file "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST3_Wrapper.patch")
    set(work_dir "${CMAKE_CURRENT_BINARY_DIR}/patched_vst3_wrapper")
    set(patched "${work_dir}/juce_VST3_Wrapper.cpp")

    find_program(PATCH_PROGRAM patch REQUIRED)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patch_file}")

    # The framework ships the file with CRLF line ends; the patch is kept with LF.
    file(READ "${original}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${work_dir}/attempt/juce_VST3_Wrapper.cpp" "${text}")

    execute_process(
        COMMAND "${PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
                --input "${patch_file}" "${work_dir}/attempt/juce_VST3_Wrapper.cpp"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch_file} does not apply to ${original}:\n${output}")
    endif()

    # Only a changed result touches the compiled copy, so a configure alone
    # does not rebuild the plug-in.
    file(COPY_FILE "${work_dir}/attempt/juce_VST3_Wrapper.cpp" "${patched}" ONLY_IF_DIFFERENT)

    # The copy's relative includes ("../utility/...") resolve from the original folder.
    set_source_files_properties("${patched}" PROPERTIES INCLUDE_DIRECTORIES "${wrapper_dir}")

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$" "${patched}")
    if(NOT "${patched}" IN_LIST sources)
        message(FATAL_ERROR "The framework's VST3 wrapper unit was not found among ${sources}")
    endif()
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
