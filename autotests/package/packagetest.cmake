# Helpers of the package tests (script mode).

# run(COMMAND...): runs a command, fails with its output when it fails, and
# leaves its standard output in last_output.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Command failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

# install_to_fresh_prefix(PREFIX): an installation of BUILD_DIR into
# WORK_DIR/prefix, made anew; PREFIX receives its path.
function(install_to_fresh_prefix result)
    file(REMOVE_RECURSE "${WORK_DIR}")
    set(prefix "${WORK_DIR}/prefix")
    run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
    set(${result} "${prefix}" PARENT_SCOPE)
endfunction()

# Compiler and linker flags that a program built against an installation
# needs to load the library of this build (sanitizers).
set(flags "")
if(SANITIZE)
    set(flags "-fsanitize=address,undefined")
endif()
