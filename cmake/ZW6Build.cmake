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

list(REMOVE_DUPLICATES ZW6_SUBSYSTEMS)
foreach(_zw6_always jobs frame)
    if(NOT _zw6_always IN_LIST ZW6_SUBSYSTEMS)
        list(PREPEND ZW6_SUBSYSTEMS ${_zw6_always})
    endif()
endforeach()

# Where the generated CamelCase forwarding headers and the export header live.
set(ZW6_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include/ZW6Commons")
set(ZW6_INSTALL_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/ZW6Commons")
# Catalogues made from data/translations, laid out as they are installed.
set(ZW6_BUILD_DATA_DIR "${PROJECT_BINARY_DIR}/share")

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

# zw6_add_library_parts(
#     HEADERS ZFoo ZBar=zfoo.h ...    public classes and namespaces; ZFoo means zfoo.h
#     PRIVATE_HEADERS zfoo_p.h ...    private headers installed for subclassing libraries
#     SOURCES zfoo.cpp ...)
# Adds a subsystem's files to the library, generates and installs the
# CamelCase forwarding headers beside the lower-case ones.
function(zw6_add_library_parts)
    cmake_parse_arguments(ARG "" "" "HEADERS;PRIVATE_HEADERS;SOURCES" ${ARGN})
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
        set(_forward "${ZW6_GENERATED_INCLUDE_DIR}/${_name}")
        file(CONFIGURE OUTPUT "${_forward}" CONTENT "#include \"${_file}\"\n")
        install(FILES "${_forward}" DESTINATION "${ZW6_INSTALL_INCLUDE_DIR}")
        list(APPEND _headers "${CMAKE_CURRENT_SOURCE_DIR}/${_file}")
    endforeach()
    list(REMOVE_DUPLICATES _headers)
    install(FILES ${_headers} ${ARG_PRIVATE_HEADERS} DESTINATION "${ZW6_INSTALL_INCLUDE_DIR}")
    target_sources(ZW6Commons PRIVATE ${ARG_SOURCES} ${_headers} ${ARG_PRIVATE_HEADERS})
    target_include_directories(ZW6Commons PUBLIC "$<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>")
endfunction()

# zw6_add_test(NAME SOURCES... [LIBRARIES ...])
# One QTest executable registered with CTest. Tests run hermetically: the
# standard locations are redirected by the tests themselves.
function(zw6_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ZW6::Commons Qt6::Test zw6_build_settings ${ARG_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "LC_ALL=C.UTF-8")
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

# Include every subsystem's sub-directory of DIR that exists, in subsystem order.
macro(zw6_add_subsystem_directories)
    foreach(_sub IN LISTS ZW6_SUBSYSTEMS)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/CMakeLists.txt")
            add_subdirectory(${_sub})
        endif()
    endforeach()
endmacro()
