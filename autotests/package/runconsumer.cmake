# Script mode: install BUILD_DIR into a fresh prefix under WORK_DIR and build
# and run the consumer application against it.
include("${CMAKE_CURRENT_LIST_DIR}/packagetest.cmake")
install_to_fresh_prefix(prefix)

# The installed tool starts by itself (a run path relative to where it is) and
# finds the catalogues beside the library, wherever the prefix is and whatever
# XDG_DATA_DIRS names.
if(TOOL)
    set(tool_env ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=LANGUAGE
        "XDG_DATA_DIRS=${WORK_DIR}/elsewhere" "XDG_DATA_HOME=${WORK_DIR}/elsewhere")
    run(${tool_env} LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "${prefix}/${BINDIR}/zcommons" info)
    if(NOT last_output MATCHES "Version der Bibliothek: +6\\.2\\.0")
        message(FATAL_ERROR "The installed tool speaks no German: ${last_output}")
    endif()
    run(${tool_env} LANG=C.UTF-8 LC_ALL=C.UTF-8 "${prefix}/${BINDIR}/zcommons" format spellout 7260000)
    if(NOT last_output STREQUAL "2 hours and 1 minute\n")
        message(FATAL_ERROR "The installed tool has no English plurals: ${last_output}")
    endif()
endif()

foreach(header ZJob zjob.h ZCommons zw6commons_export.h private/zjob_p.h private/zcompositejob_p.h)
    if(NOT EXISTS "${prefix}/include/ZW6Commons/${header}")
        message(FATAL_ERROR "Installed header ${header} is missing")
    endif()
endforeach()
file(GLOB pc "${prefix}/lib*/pkgconfig/ZW6Commons.pc" "${prefix}/lib/*/pkgconfig/ZW6Commons.pc")
if(NOT pc)
    message(FATAL_ERROR "pkg-config file ZW6Commons.pc was not installed")
endif()

# Every installed CamelCase header and every private header for subclassing
# libraries, included together in one source file.
file(GLOB installed_headers LIST_DIRECTORIES false RELATIVE "${prefix}/include/ZW6Commons"
    "${prefix}/include/ZW6Commons/*")
file(GLOB private_headers RELATIVE "${prefix}/include/ZW6Commons" "${prefix}/include/ZW6Commons/private/*")
set(all_headers "")
foreach(header IN LISTS installed_headers private_headers)
    if(NOT header MATCHES "^[a-z0-9_]+\\.h$")
        string(APPEND all_headers "#include <${header}>\n#include <ZW6Commons/${header}>\n")
    endif()
endforeach()
file(WRITE "${WORK_DIR}/allheaders.cpp" "${all_headers}")

run(${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_PREFIX_PATH=${prefix}"
    "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}"
    "-DZW6_ALL_HEADERS_SOURCE=${WORK_DIR}/allheaders.cpp")
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run("${WORK_DIR}/build/consumer")
if(NOT last_output MATCHES "ZW6Commons 6\\.2\\.0 job=ok processed=4")
    message(FATAL_ERROR "Unexpected consumer output: ${last_output}")
endif()

# The same program built from the pkg-config file alone.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
    get_filename_component(pcdir "${pc}" DIRECTORY)
    set(ENV{PKG_CONFIG_PATH} "${pcdir}")
    run(${PKG_CONFIG} --cflags --libs ZW6Commons)
    string(STRIP "${last_output}" pcflags)
    separate_arguments(pcflags UNIX_COMMAND "${pcflags}")
    # The run path as the README gives it: the package's libdir.
    run(${PKG_CONFIG} --variable=libdir ZW6Commons)
    string(STRIP "${last_output}" libdir)
    # A path as a person would write it, leading to the installed library.
    get_filename_component(real_libdir "${libdir}" REALPATH)
    if(libdir MATCHES "//|/\\./|/$" OR NOT EXISTS "${real_libdir}/libZW6Commons.so")
        message(FATAL_ERROR "The pkg-config file's libdir is not a clean path to the library: ${libdir}")
    endif()
    run(${CXX_COMPILER} -std=c++17 -fPIC ${flags} "${CONSUMER_DIR}/main.cpp" -o "${WORK_DIR}/consumer-pc" ${pcflags}
        "-Wl,-rpath,${libdir}")
    run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH "${WORK_DIR}/consumer-pc")
    if(NOT last_output MATCHES "job=ok processed=4")
        message(FATAL_ERROR "Unexpected pkg-config consumer output: ${last_output}")
    endif()
endif()
message(STATUS "consumer: ${last_output}")
