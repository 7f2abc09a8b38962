include(${CMAKE_CURRENT_LIST_DIR}/FrameworkPatch.cmake)

# On Windows the framework's GUI module is built with a patched copy of its
# window code (cmake/patches/juce_gui_basics/windows-vblank.patch): where no
# DXGI factory can be made, or an output cannot wait for vertical blank, the
# original reads through a null pointer or never repaints; the copy paces
# repaints at about 60 Hz instead. The module's unit is copied beside the
# patched file, whose quoted include it then finds first.
function(vespra_use_patched_gui_basics)
    set(module_dir "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(work_dir "${CMAKE_CURRENT_BINARY_DIR}/patched_gui_basics")
    set(unit "${work_dir}/juce_gui_basics.cpp")

    vespra_patch_framework_file("${module_dir}/native/juce_win32_Windowing.cpp"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_gui_basics/windows-vblank.patch"
        "${work_dir}/native/juce_win32_Windowing.cpp")
    file(COPY_FILE "${module_dir}/juce_gui_basics.cpp" "${unit}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module_dir}/juce_gui_basics.cpp")
    set_source_files_properties("${unit}" PROPERTIES INCLUDE_DIRECTORIES "${module_dir}")

    vespra_replace_framework_unit(juce_gui_basics ".*/juce_gui_basics/juce_gui_basics\\.cpp$" "${unit}")
endfunction()
