# Script mode: install BUILD_DIR into a fresh prefix under WORK_DIR, build the
# programs of EXAMPLES_DIR against it as a project of their own, and run each
# with a check of what it prints. The programs keep their files (caches,
# auto-save files) in a home of their own.
include("${CMAKE_CURRENT_LIST_DIR}/packagetest.cmake")
install_to_fresh_prefix(prefix)

set(build "${WORK_DIR}/build")
run(${CMAKE_COMMAND} -S "${EXAMPLES_DIR}" -B "${build}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_PREFIX_PATH=${prefix}"
    "-DCMAKE_CXX_FLAGS=${flags} -Wall -Wextra -Werror" "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run(${CMAKE_COMMAND} --build "${build}")

set(home "${WORK_DIR}/home")
file(MAKE_DIRECTORY "${home}")
set(example_env ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH "HOME=${home}" "XDG_CACHE_HOME=${home}/cache"
    "XDG_DATA_HOME=${home}/data" "XDG_CONFIG_HOME=${home}/config" "TMPDIR=${home}" LC_ALL=C.UTF-8)

# expect(PROGRAM [ARGUMENTS...] OUTPUT REGEX...): runs the example, which must
# succeed and print something that matches every regular expression.
function(expect program)
    cmake_parse_arguments(ARG "" "" "OUTPUT" ${ARGN})
    run(${example_env} "${build}/${program}" ${ARG_UNPARSED_ARGUMENTS})
    foreach(pattern IN LISTS ARG_OUTPUT)
        if(NOT last_output MATCHES "${pattern}")
            message(FATAL_ERROR "${program} printed no match of \"${pattern}\":\n${last_output}")
        endif()
    endforeach()
    message(STATUS "${program}: ok")
endfunction()

expect(jobprogress OUTPUT
    "^Copying \\(Destination: /backup\\)\n  copying a\\.txt\n  1 of 4 files\n  25%\n"
    "  copying d\\.txt\n  4 of 4 files\n  100%\nfinished: ok\n$")
expect(dirwatch "${home}/watched" OUTPUT
    "created ${home}/watched/notes\\.txt\n(.*\n)?dirty ${home}/watched/notes\\.txt\n(.*\n)?deleted ${home}/watched/notes\\.txt\n")
expect(sharedcache OUTPUT
    "reader: greeting = hello from the writer\nreader: answer = 42\n"
    "writer: reply = hello from the reader \\(3 items now\\)\n")
expect(commandtemplate OUTPUT
    "command:  convert 'My Photo\\.jpg' 'it'\\\\''s \\$\\(rm -rf ~\\)\\.png' -resize 50% '/tmp/out dir/'\n"
    "  word:   \\[it's \\$\\(rm -rf ~\\)\\.png\\]\n"
    "  word:   \\[Done: Say \"cheese\"\\]\n"
    "template: echo \"unterminated %f\nrefused:")
expect(autosaverecovery OUTPUT
    "editor: unsaved text in ${home}/data/stalefiles/zw6-example-editor/"
    "stale auto-save files of letter\\.txt: 1\nrecovered:\nDear Ada,\nthe unsaved second paragraph\\.\nleft behind now: 0\n")
expect(processlist OUTPUT "\nthis program: pid [0-9]+, name processlist, user [^\n]+\n$")
