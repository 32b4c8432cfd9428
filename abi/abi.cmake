# Script mode: the library's exported interface against the baseline kept
# beside this file.
#   MODE=check   compare LIBRARY with BASELINE (abidiff); fail on any change
#                but added functions and variables, printing the report
#   MODE=update  write the interface of LIBRARY to BASELINE (abidw)
# HEADERS_DIR holds the public headers (the build's forwarding headers, by
# the same names): types declared in any other header (the private classes
# behind the public ones, internal helpers) are the library's own business,
# and changes to them are not reported.

if(MODE STREQUAL "update")
    # Only what the exported functions and variables reach; file names
    # without their directories, so that the baseline does not depend on
    # where the sources were checked out.
    execute_process(COMMAND "${ABIDW}" --exported-interfaces-only --drop-undefined-syms
            --short-locs --no-corpus-path --no-comp-dir-path --type-id-style hash
            --out-file "${BASELINE}" "${LIBRARY}"
        RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "abidw failed (${rc}):\n${err}")
    endif()
    message(STATUS "Wrote the interface of ${LIBRARY} to ${BASELINE}")
    return()
endif()

if(NOT EXISTS "${BASELINE}")
    message(FATAL_ERROR "No baseline ${BASELINE}: write it with the abi-baseline target")
endif()
# Additions keep old programs working; everything abidiff still reports then
# (a removed or changed function or variable, a changed type layout, a changed
# virtual table) breaks them.
execute_process(COMMAND "${ABIDIFF}" --no-added-syms --headers-dir2 "${HEADERS_DIR}" "${BASELINE}" "${LIBRARY}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(NOTICE "${out}${err}")
    message(FATAL_ERROR "The interface of ${LIBRARY} differs from ${BASELINE} "
        "(abidiff status ${rc}, the report is above). If the change is intended "
        "(and the soname changes with a removal), update the baseline: "
        "cmake --build <build> --target abi-baseline")
endif()
message(STATUS "The interface of ${LIBRARY} keeps every part of ${BASELINE}")
