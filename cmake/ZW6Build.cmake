# Build settings shared by every target of the project, and the helpers that
# subsystem directories use to add their sources, headers, tests and tools.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

include(GNUInstallDirs)
include(GenerateExportHeader)
include(CMakePackageConfigHelpers)

find_package(Qt6 6.2 REQUIRED COMPONENTS Core)

# The library's subsystems, each in src/lib/<name>/ with its tests in
# autotests/<name>/, in an order in which every subsystem comes after the ones
# it stands on (docs/ARCHITECTURE.md draws the graph).
set(ZW6_SUBSYSTEMS frame jobs about plugin caching text util io)

# Where the generated export header lives; each subsystem's public headers are
# forwarded from a directory of its own below ZW6_GENERATED_INCLUDE_ROOT, so that
# only the subsystems a target links are visible to it.
set(ZW6_GENERATED_INCLUDE_ROOT "${PROJECT_BINARY_DIR}/include")
set(ZW6_GENERATED_INCLUDE_DIR "${ZW6_GENERATED_INCLUDE_ROOT}/ZW6Commons")
set(ZW6_INSTALL_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/ZW6Commons")
# Catalogues made from data/translations, laid out as they are installed.
set(ZW6_BUILD_DATA_DIR "${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_DATADIR}")

add_library(zw6_build_settings INTERFACE)
target_compile_definitions(zw6_build_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    QT_NO_CAST_FROM_BYTEARRAY
    QT_STRICT_ITERATORS
    QT_DISABLE_DEPRECATED_BEFORE=0x060200)
target_compile_options(zw6_build_settings INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(zw6_build_settings INTERFACE -Wshadow=local)
endif()
if(ZW6_WARNINGS_AS_ERRORS)
    target_compile_options(zw6_build_settings INTERFACE -Werror)
endif()
if(ZW6_SANITIZE)
    target_compile_options(zw6_build_settings INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(zw6_build_settings INTERFACE -fsanitize=address,undefined)
endif()

if(ZW6_BUILD_FUZZERS)
    # Everything is instrumented for coverage-guided fuzzing.
    target_compile_options(zw6_build_settings INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(zw6_build_settings INTERFACE -fsanitize=address,undefined)
endif()

# zw6_add_library_parts(SUBSYSTEM
#     HEADERS ZFoo ZBar=zfoo.h ...    public classes and namespaces; ZFoo means zfoo.h
#     INTERNAL_HEADERS zfoo.h ...     headers for the library's other subsystems only
#     PRIVATE_HEADERS zfoo_p.h ...    private classes installed for subclassing libraries
#     SOURCES zfoo.cpp ...)
# Adds files to the subsystem's object library zw6_<SUBSYSTEM>, created on the
# first call, whose objects make up the ZW6Commons library. The subsystem's own
# directory is a PRIVATE include path: another subsystem, a test or the tool
# sees only the forwarding headers generated here for the public (and
# internal) headers, and only when it links zw6_<SUBSYSTEM> or ZW6Commons. The
# subsystems a subsystem stands on are named with target_link_libraries.
function(zw6_add_library_parts subsystem)
    cmake_parse_arguments(ARG "" "" "HEADERS;INTERNAL_HEADERS;PRIVATE_HEADERS;SOURCES" ${ARGN})
    set(_target zw6_${subsystem})
    set(_public_dir "${ZW6_GENERATED_INCLUDE_ROOT}/${subsystem}")
    set(_internal_dir "${PROJECT_BINARY_DIR}/internal/${subsystem}")
    if(NOT TARGET ${_target})
        add_library(${_target} OBJECT)
        set_target_properties(${_target} PROPERTIES
            POSITION_INDEPENDENT_CODE ON
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
        # The objects are linked into ZW6Commons: export what the macro marks.
        target_compile_definitions(${_target} PRIVATE ZW6Commons_EXPORTS)
        target_link_libraries(${_target} PUBLIC Qt6::Core PRIVATE zw6_build_settings)
        target_include_directories(${_target}
            PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}"
            PUBLIC "$<BUILD_INTERFACE:${_public_dir}>" "$<BUILD_INTERFACE:${ZW6_GENERATED_INCLUDE_DIR}>"
            INTERFACE "$<BUILD_INTERFACE:${_internal_dir}>")
        target_sources(ZW6Commons PRIVATE $<TARGET_OBJECTS:${_target}>)
        target_include_directories(ZW6Commons PUBLIC "$<BUILD_INTERFACE:${_public_dir}>")
    endif()

    set(_headers)
    foreach(_entry IN LISTS ARG_HEADERS)
        if(_entry MATCHES "^([A-Za-z0-9_]+)=(.+)$")
            set(_name "${CMAKE_MATCH_1}")
            set(_file "${CMAKE_MATCH_2}")
        else()
            set(_name "${_entry}")
            string(TOLOWER "${_entry}.h" _file)
        endif()
        if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_file}")
            message(FATAL_ERROR "Public header ${_file} for ${_name} is missing")
        endif()
        file(CONFIGURE OUTPUT "${_public_dir}/${_name}" CONTENT "#include \"${_file}\"\n")
        install(FILES "${_public_dir}/${_name}" DESTINATION "${ZW6_INSTALL_INCLUDE_DIR}")
        list(APPEND _headers "${_file}")
    endforeach()
    list(REMOVE_DUPLICATES _headers)
    foreach(_file IN LISTS _headers)
        file(CONFIGURE OUTPUT "${_public_dir}/${_file}"
            CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${_file}\"\n")
    endforeach()
    foreach(_file IN LISTS ARG_INTERNAL_HEADERS)
        file(CONFIGURE OUTPUT "${_internal_dir}/${_file}"
            CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${_file}\"\n")
    endforeach()
    install(FILES ${_headers} DESTINATION "${ZW6_INSTALL_INCLUDE_DIR}")
    # The API reference (docs/) is made from the public headers.
    list(TRANSFORM _headers PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE _header_paths)
    set_property(GLOBAL APPEND PROPERTY ZW6_PUBLIC_HEADERS ${_header_paths})
    install(FILES ${ARG_PRIVATE_HEADERS} DESTINATION "${ZW6_INSTALL_INCLUDE_DIR}/private")
    target_sources(${_target} PRIVATE ${ARG_SOURCES} ${_headers} ${ARG_INTERNAL_HEADERS} ${ARG_PRIVATE_HEADERS})
endfunction()

# zw6_add_test(NAME SOURCES... [LIBRARIES ...])
# One QTest executable registered with CTest. Tests run hermetically: the
# standard locations are redirected by the tests themselves.
function(zw6_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ZW6::Commons Qt6::Test zw6_build_settings zw6_testsupport ${ARG_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "LC_ALL=C.UTF-8")
endfunction()

# zw6_add_test_helper(TARGET SOURCES... DEFINE VARIABLE TESTS test...)
# A program that the given tests start as a child process (a probe, a
# second process): built with the tests, linked to the library, its path
# handed to each test as the compile definition VARIABLE.
function(zw6_add_test_helper target)
    cmake_parse_arguments(ARG "" "DEFINE" "TESTS" ${ARGN})
    add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE ZW6::Commons zw6_build_settings zw6_testsupport)
    foreach(_test IN LISTS ARG_TESTS)
        target_compile_definitions(${_test} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${target}>")
        add_dependencies(${_test} ${target})
    endforeach()
endfunction()

# zw6_add_tool_test(NAME SOURCES... [LIBRARIES ...])
# A test of zcommons commands: it runs the tool through autotests/toolrunner.h.
function(zw6_add_tool_test name)
    if(NOT TARGET zcommons)
        return()
    endif()
    zw6_add_test(${name} ${ARGN})
    add_dependencies(${name} zcommons zw6_catalogues)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/autotests")
    target_compile_definitions(${name} PRIVATE
        ZCOMMONS_TOOL="$<TARGET_FILE:zcommons>"
        ZW6_BUILD_DATA_DIR="${ZW6_BUILD_DATA_DIR}")
endfunction()

# Include every subsystem's sub-directory of the current directory that exists,
# in subsystem order.
macro(zw6_add_subsystem_directories)
    foreach(_sub IN LISTS ZW6_SUBSYSTEMS)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/CMakeLists.txt")
            add_subdirectory(${_sub})
        endif()
    endforeach()
endmacro()
