# Sourced by run.sh and test.sh: installs the Debian packages the build and
# the test suite need (saying which), then configures a build directory.

# Packages needed to build the library and run its tests.
# lsof, procps (ps, free) and python3 are the peers the process and system
# information tests compare with; bash and dash are the shells the
# shell-quoting tests run their output through; bash also runs the tool's
# completion and man-db renders its manual page in their test.
ZW6_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-l10n-tools qt6-translations-l10n doxygen
    lsof procps python3 bash dash man-db)
# The QML plug-in, its tests (a QML engine, qmllint, qmltestrunner with its
# Qt Quick test cases) and its example.
ZW6_PACKAGES+=(qt6-declarative-dev qt6-declarative-dev-tools qml6-module-qtqml qml6-module-qtqml-models
    qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtquick qml6-module-qtquick-window)

zw6_install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Missing packages: ${missing[*]} (and no apt-get to install them)" >&2
        return 1
    fi
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing missing packages: ${missing[*]}"
    # apt's own output only when it fails; otherwise one line a package.
    local log
    log=$(mktemp)
    if ! { "${sudo[@]}" apt-get update -qq || true; } >"$log" 2>&1 \
        || ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >>"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    for pkg in "${missing[@]}"; do
        echo "  installed $(dpkg-query -W -f='${Package} ${Version}' "$pkg")"
    done
}

# zw6_configure BUILD_DIR [cmake options...]
zw6_configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
