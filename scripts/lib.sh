# Shared by the scripts: the Debian packages each task needs, installed when
# missing (as root directly, otherwise through sudo).

ORVENNE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES_BUILD=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n fonts-wine fonts-dejavu-core
    gnupg gpgv debian-keyring archlinux-keyring)
PACKAGES_TEST=(libgtest-dev libssl-dev coreutils fuse3 python3-fusepy gnupg)
PACKAGES_PACKAGE=(dpkg-dev file binutils desktop-file-utils appstream xdg-utils)
PACKAGES_BENCH=(cmake ninja-build g++ coreutils libbenchmark-dev libssl-dev openssl clang)
PACKAGES_WINDOWS=(gnupg debian-keyring archlinux-keyring cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 coreutils xvfb xauth nsis python3-xlib)
# OpenSSL for Windows, the engines' yardstick under wine, is built from source.
PACKAGES_BENCH_WINDOWS=("${PACKAGES_WINDOWS[@]}" perl make tar)
PACKAGES_SCREENSHOT=(xvfb xauth openbox xdotool x11-utils imagemagick)

ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$ORVENNE_ROOT" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

# Wine for the Windows build's tests: a prefix of the project's own and a
# virtual display of its own, the server and its services started before
# ctest with their output sent away (otherwise they hold ctest's pipe open),
# and no debugger waiting on a crash.
start_wine() {
    export WINEPREFIX="$ORVENNE_ROOT/build-windows/wine" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    mkdir -p "$WINEPREFIX"
    local display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 </dev/null &
    ORVENNE_XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
    export DISPLAY=":$(cat "$display_file")"
    rm -f "$display_file"
    wineserver -p >/dev/null 2>&1 </dev/null
    wine wineboot -i >/dev/null 2>&1 </dev/null
}

stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "${ORVENNE_XVFB_PID:-}" ] && kill "$ORVENNE_XVFB_PID" 2>/dev/null || true
}

# control_place NAME: the control's left, top, width and height in the
# window's client area, in pixels, from the control table (each control's
# place is from its parent's corner).
control_place() {
    awk -v name="$1" '
        match($0, /^ *\{"[A-Za-z0-9]+", TControlKind::[A-Za-z]+, "[A-Za-z0-9]+", [0-9]+, [0-9]+, [A-Za-z0-9]+, [A-Za-z0-9]+/) {
            split(substr($0, RSTART, RLENGTH), f, /[{}", ]+/)
            parent[f[2]] = f[4]; left[f[2]] = f[5]; top[f[2]] = f[6]; width[f[2]] = f[7]; height[f[2]] = f[8]
        }
        END {
            if (!(name in parent)) exit 1
            x = 0; y = 0
            for (c = name; c in parent; c = parent[c]) { x += left[c]; y += top[c] }
            print x, y, width[name], height[name]
        }' "$ORVENNE_ROOT/form/form_table.h"
}

