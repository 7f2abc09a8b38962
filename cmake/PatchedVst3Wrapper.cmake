include(${CMAKE_CURRENT_LIST_DIR}/FrameworkPatch.cmake)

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

    vespra_patch_framework_file("${original}" "${patch_file}" "${patched}")

    # The copy's relative includes ("../utility/...") resolve from the original folder.
    set_source_files_properties("${patched}" PROPERTIES INCLUDE_DIRECTORIES "${wrapper_dir}")

    vespra_replace_framework_unit(juce_audio_plugin_client_VST3 ".*/juce_audio_plugin_client_VST3\\.cpp$" "${patched}")
endfunction()
