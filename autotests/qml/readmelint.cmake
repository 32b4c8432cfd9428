# Script mode: runs the qmllint command of README (README_FILE) as written,
# with the test's prefix (QML_DIR) for the README's import directory and
# DOCUMENT for its document, and expects no warning.
file(READ "${README_FILE}" readme)
if(NOT readme MATCHES "\n    ([^ \n]*qmllint) -I ([^ \n]+) document\\.qml\n")
    message(FATAL_ERROR "README gives no qmllint command for a document")
endif()
set(program "${CMAKE_MATCH_1}")
execute_process(COMMAND "${program}" -I "${QML_DIR}" "${DOCUMENT}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "Warning|Error" OR err MATCHES "Warning|Error")
    message(FATAL_ERROR "README's command ${program} failed (${rc}):\n${out}\n${err}")
endif()
