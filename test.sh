#!/usr/bin/env bash
# Installs what is missing, builds the library and its tests, and runs the
# whole suite with CTest.
#   ./test.sh             build/ (the usual build)
#   ./test.sh --sanitize  build-sanitize/, with AddressSanitizer and UBSan
#   ./test.sh --clazy     build-clazy/: compiles everything through clazy's
#                         checks of levels 0 and 1, runs no tests
#   --werror              treat compiler warnings as errors (CI does)
set -euo pipefail
cd "$(dirname "$0")"
. cmake/setup.sh

dir=build
options=(-DBUILD_TESTING=ON)
packages=("${ZW6_PACKAGES[@]}")
clazy=false
for arg in "$@"; do
    case "$arg" in
    --sanitize)
        dir=build-sanitize
        options+=(-DZW6_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
        ;;
    --clazy)
        clazy=true
        dir=build-clazy
        packages+=(clazy)
        # Only the analysis matters: no optimisation and no debug information
        # to spend time on. The checks run when each file compiles.
        options+=(-DCMAKE_CXX_COMPILER=clazy -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0)
        export CLAZY_CHECKS=level0,level1
        # Otherwise clazy leaves its own warnings out of -Werror.
        unset CLAZY_NO_WERROR
        ;;
    --werror) options+=(-DZW6_WARNINGS_AS_ERRORS=ON) ;;
    *)
        echo "usage: $0 [--sanitize | --clazy] [--werror]" >&2
        exit 2
        ;;
    esac
done

zw6_install_missing "${packages[@]}"
if $clazy; then
    # Quiet unless something is found: the configure log only when it fails,
    # and of the build only what the compiler says.
    log=$(mktemp)
    if ! zw6_configure "$dir" "${options[@]}" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
    cmake --build "$dir" -- --quiet
    exit 0
fi
zw6_configure "$dir" "${options[@]}"
cmake --build "$dir"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
