# Script mode: runs Doxygen with CONFIG and fails when it warns (an
# undocumented public class or function, a broken reference, a doc error).
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND "${DOXYGEN}" "${CONFIG}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Doxygen failed (${rc}):\n${out}\n${err}")
endif()
file(READ "${LOG}" warnings)
if(NOT warnings STREQUAL "")
    message(FATAL_ERROR "Doxygen warns:\n${warnings}")
endif()
if(NOT EXISTS "${OUTPUT}/html/index.html")
    message(FATAL_ERROR "Doxygen wrote no ${OUTPUT}/html/index.html")
endif()
# The reference shows inline code as an unbreakable block: code longer than a
# line of text stands on a line of its own, and punctuation right after it
# then stands alone on the next one. Such code belongs in a code block.
string(REPEAT "[^<]" 100 _long)
file(GLOB _pages "${OUTPUT}/html/*.html")
foreach(_page IN LISTS _pages)
    file(READ "${_page}" _html)
    string(REGEX MATCH "<code>${_long}[^<]*</code>[.,;:]" _stray "${_html}")
    if(_stray)
        message(FATAL_ERROR "${_page}: punctuation after code longer than a line: ${_stray}")
    endif()
endforeach()
