# Shared by the scripts: the Debian packages each task needs, installed when
# missing (as root directly, otherwise through sudo).

ORVENNE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES_BUILD=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n fonts-wine fonts-dejavu-core
    gnupg gpgv debian-keyring archlinux-keyring)
PACKAGES_TEST=(libgtest-dev libssl-dev openssl coreutils fuse3 python3-fusepy gnupg
    xvfb xauth xdotool dbus-daemon at-spi2-core python3-pyatspi)
PACKAGES_PACKAGE=(dpkg-dev file binutils desktop-file-utils appstream xdg-utils)
PACKAGES_BENCH=(cmake ninja-build g++ coreutils libbenchmark-dev libssl-dev openssl clang gnupg debian-keyring archlinux-keyring)
PACKAGES_WINDOWS=(gnupg debian-keyring archlinux-keyring cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 coreutils xvfb xauth openbox nsis python3-xlib
    make bzip2 libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev libassuan-mingw-w64-dev libksba-mingw-w64-dev
    libnpth-mingw-w64-dev openssl osslsigncode)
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
    # Another apt (an update running on its own, another script) may hold
    # dpkg's lock for a while: wait for it rather than fail.
    local wait=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -q "${missing[@]}"
}

# publisher_keys DIR: the packages resources/keys/packages.txt names, in
# DIR/<package>: a binary package unpacked, a source package's
# debian/upstream/signing-key.asc. Fetched by apt with a state of its own and
# checked against the archive's signed indexes (a source file by the hash the
# signed Sources index gives); the host's apt settings are left as they are.
# Once: DIR keeps them until packages.txt changes.
publisher_keys() {
    local dir=$1 list="$ORVENNE_ROOT/resources/keys/packages.txt"
    local stamp
    stamp=$(sha256sum <"$list" | cut -c1-64)
    [ -f "$dir/fetched" ] && [ "$(cat "$dir/fetched")" = "$stamp" ] && return
    rm -rf "$dir"
    mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" "$dir/debs"
    local archive="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian"
    printf '%s\n' "deb $archive bookworm main contrib" "deb $archive bookworm-backports main" \
        "deb-src $archive bookworm main" >"$dir/apt/sources.list"
    local apt=(apt-get -q -o Dir::Etc::SourceList="$dir/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache")
    echo "The publishers' keys from Debian's packages, in $dir"
    "${apt[@]}" update >/dev/null
    local package version suite what uri file size hash
    grep -v '^#' "$list" | while read -r package version suite what; do
        [ -n "$package" ] || continue
        mkdir -p "$dir/$package"
        if [ "$what" = binary ]; then
            (cd "$dir/debs" && "${apt[@]}" download "$package=$version" >/dev/null 2>&1) || return 1
            dpkg-deb -x "$dir/debs/${package}_${version#*:}"_*.deb "$dir/$package"
        else
            read -r uri file size hash < <("${apt[@]}" source --print-uris "$package=$version" 2>/dev/null |
                grep "\.debian\.tar\.") || { echo "no source $package=$version" >&2; return 1; }
            /usr/lib/apt/apt-helper download-file "${uri//\'/}" "$dir/debs/$file" "$hash" >/dev/null 2>&1 || return 1
            tar -xJf "$dir/debs/$file" -C "$dir/$package" debian/upstream/signing-key.asc || return 1
        fi
    done || return 1
    echo "$stamp" >"$dir/fetched"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    publisher_keys "$ORVENNE_ROOT/build-keys"
    cmake -S "$ORVENNE_ROOT" -B "$dir" -G Ninja -DORVENNE_PUBLISHER_KEYS="$ORVENNE_ROOT/build-keys" "$@"
    cmake --build "$dir" ${ORVENNE_TARGETS:+--target $ORVENNE_TARGETS}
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
    # A window manager, as on any desktop: without one, wine waits two
    # seconds for it at each window's close, for every program.
    openbox >/dev/null 2>&1 </dev/null &
    ORVENNE_OPENBOX_PID=$!
    wineserver -p >/dev/null 2>&1 </dev/null
    wine wineboot -i >/dev/null 2>&1 </dev/null
}

stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "${ORVENNE_OPENBOX_PID:-}" ] && kill "$ORVENNE_OPENBOX_PID" 2>/dev/null || true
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

# debian_source PACKAGE DIR: Debian's source package PACKAGE, its files in
# DIR, fetched by apt with a state of its own and checked against the
# archive's signed index; the host's apt settings are left as they are.
debian_source() {
    local package=$1 dir=$2
    mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        >"$dir/apt/sources.list"
    local apt=(apt-get -q -o Dir::Etc::SourceList="$dir/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache")
    "${apt[@]}" update >/dev/null
    (cd "$dir" && "${apt[@]}" source --download-only "$package" >/dev/null)
}

# windows_gpgv DIR: GnuPG's gpgv.exe for Windows, built once into DIR from
# Debian's GnuPG source with mingw-w64, against Debian's mingw-w64 libgcrypt
# and libgpg-error, static: Orvenne checks signatures with it. About five
# minutes the first time.
windows_gpgv() {
    local dir=$1
    [ -f "$dir/gpgv.exe" ] && return
    rm -rf "$dir"
    mkdir -p "$dir/source"
    echo "gpgv.exe for Windows in $dir (built from Debian's GnuPG source on the first run)"
    debian_source gnupg2 "$dir"
    tar -xjf "$dir"/gnupg2_*.orig.tar.bz2 -C "$dir/source" --strip-components=1
    local mingw=/usr/x86_64-w64-mingw32
    (cd "$dir/source" &&
        ./configure --host=x86_64-w64-mingw32 --disable-gpgsm --disable-scdaemon --disable-dirmngr --disable-doc \
            --disable-tofu --disable-sqlite --disable-ldap --disable-ntbtls --disable-gnutls --disable-card-support \
            --disable-wks-tools --disable-libdns --without-readline --disable-zip --disable-bzip2 --disable-tests \
            --with-libgpg-error-prefix=$mingw --with-libgcrypt-prefix=$mingw --with-libassuan-prefix=$mingw \
            --with-ksba-prefix=$mingw --with-npth-prefix=$mingw &&
        make -C common -j"$(nproc)" && make -C kbx -j"$(nproc)" && make -C regexp -j"$(nproc)" &&
        make -C g10 -j"$(nproc)" gpgv.exe LDFLAGS=-static LIBS=-lws2_32) >"$dir/build.log" 2>&1 ||
        { tail -20 "$dir/build.log"; return 1; }
    x86_64-w64-mingw32-strip -o "$dir/gpgv.exe" "$dir/source/g10/gpgv.exe"
    cp "$dir/source/COPYING" "$dir/"
}

