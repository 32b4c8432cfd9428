#!/usr/bin/env bash
# Installs what is missing, builds the library and its tool into build/ (the
# tool is build/bin/zcommons), and prints the tool's overview of this machine.
set -euo pipefail
cd "$(dirname "$0")"
. cmake/setup.sh

zw6_install_missing "${ZW6_PACKAGES[@]}"
zw6_configure build -DBUILD_TESTING=OFF
cmake --build build
./build/bin/zcommons info
