#!/usr/bin/env bash
# Builds the Debian packages (debian/) from the files of this checkout into
# build-deb/: libzw6commons6, libzw6commons-dev, zcommons and
# qml6-module-org-zavo-commons, with the .changes and .buildinfo files.
# Installs the build dependencies that are missing first.
#   ZW6_JOBS=N  build with N jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")"
. cmake/setup.sh

out=build-deb

# The build dependencies, by name, as debian/control lists them (versions
# and the debhelper compatibility level are checked by dpkg-buildpackage).
mapfile -t deps < <(sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' debian/control \
    | tr ',' '\n' | sed 's/([^)]*)//; s/[[:space:]]//g; s/^debhelper-compat$/debhelper/' | sed '/^$/d')
zw6_install_missing dpkg-dev lintian "${deps[@]}"

# The packages are built from a copy of the checkout's files (committed or
# not, but never ignored ones such as build trees), so that the checkout
# stays clean and dpkg-buildpackage's results land in build-deb/.
version=$(dpkg-parsechangelog -S Version)
src="$out/zw6commons-$version"
rm -rf "$out"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
        [ -e "$file" ] && printf '%s\0' "$file"
    done | xargs -0 cp --parents -t "$src" --
else
    tar -c --exclude='./build*' --exclude=./.git . | tar -x -C "$src"
fi

# The test suite is not run again (CI runs it on the same sources), and no
# -dbgsym packages are made, so that build-deb/*.deb is exactly what a user
# installs.
jobs=${ZW6_JOBS:-$(nproc 2>/dev/null || echo 2)}
(cd "$src" && DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -b -us -uc)
ls "$out"/*.deb
