# Script mode: run the example runner (RUNNER) on its built-in document, with
# the module found through QML_IMPORT_PATH alone, and check what it prints.
execute_process(COMMAND "${RUNNER}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The example failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND id -un OUTPUT_VARIABLE login OUTPUT_STRIP_TRAILING_WHITESPACE)
set(expected
    "^User: [^\n]+ \\(${login}@[^\n]+\\)\n"
    "Picture: [^\n]+\n"
    "System: [^\n]+\n"
    "Size: 117\\.7 MiB\n"
    "Duration: 1h02m03s\n"
    "Application: ZW6Commons QML example 1\\.0\n$")
string(CONCAT expected ${expected})
if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "Unexpected output of the example:\n${out}\n${err}")
endif()
message(STATUS "${out}")
