# Makes a patched copy of one of the framework's source files at configure
# time: the file is read with LF line ends (the framework ships CRLF, the
# patches are kept with LF), patched into ${work_dir}/attempt, and copied to
# ${patched} only when the result changed, so that a configure alone does not
# rebuild what compiles it. A patch that no longer applies stops the configure.
function(vespra_patch_framework_file original patch_file patched)
    find_program(PATCH_PROGRAM patch REQUIRED)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patch_file}")

    get_filename_component(name "${original}" NAME)
    get_filename_component(patched_dir "${patched}" DIRECTORY)
    set(attempt "${patched_dir}/attempt/${name}")
    file(READ "${original}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${attempt}" "${text}")

    execute_process(
        COMMAND "${PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
                --input "${patch_file}" "${attempt}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch_file} does not apply to ${original}:\n${output}")
    endif()

    file(COPY_FILE "${attempt}" "${patched}" ONLY_IF_DIFFERENT)
endfunction()

# Makes the framework's interface target compile ${replacement} in place of its
# unit whose path matches ${unit_pattern}; stops the configure when the
# framework no longer has that unit.
function(vespra_replace_framework_unit target unit_pattern replacement)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "${unit_pattern}" "${replacement}")
    if(NOT "${replacement}" IN_LIST sources)
        message(FATAL_ERROR "The framework's unit ${unit_pattern} was not found among ${sources}")
    endif()
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
