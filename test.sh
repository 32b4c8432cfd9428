#!/usr/bin/env bash
# Installs what is missing, builds the library and its tests, and runs the
# whole suite with CTest.
#   ./test.sh             build/ (the usual build)
#   ./test.sh --sanitize  build-sanitize/, with AddressSanitizer and UBSan
#   --werror              treat compiler warnings as errors (CI does)
set -euo pipefail
cd "$(dirname "$0")"
. cmake/setup.sh

dir=build
options=(-DBUILD_TESTING=ON)
for arg in "$@"; do
    case "$arg" in
    --sanitize)
        dir=build-sanitize
        options+=(-DZW6_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
        ;;
    --werror) options+=(-DZW6_WARNINGS_AS_ERRORS=ON) ;;
    *)
        echo "usage: $0 [--sanitize] [--werror]" >&2
        exit 2
        ;;
    esac
done

zw6_install_missing "${ZW6_PACKAGES[@]}"
zw6_configure "$dir" "${options[@]}"
cmake --build "$dir"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
