#!/usr/bin/env bash
# check_package.sh install|deb BUILD_DIR EXPECTED_FILES PACKAGE
# install: `cmake --install` into a fresh prefix holds exactly the expected
# files. deb: the Debian package holds them under /usr, with its section and
# the dependencies that shared libraries do not reveal.
set -euo pipefail
what=$1 build=$2 expected=$3 package=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $what in
install)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    (cd "$work/prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
    ;;
deb)
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null)
    deb=$(ls "$work"/out/"$package"_*.deb)
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/files"
    control() { dpkg-deb -f "$deb" "$1"; }
    [ "$(control Package)" = "$package" ] || { echo "package name: $(control Package)"; exit 1; }
    [ "$(control Section)" = utils ] || { echo "section: $(control Section)"; exit 1; }
    depends=$(control Depends)
    echo "Depends: $depends"
    for needed in qt6-translations-l10n fonts-wine libqt6widgets6 libc6; do
        [[ ", $depends," == *", $needed"[\ ,]* ]] || { echo "Depends lacks $needed"; exit 1; }
    done
    ;;
*)
    echo "usage: check_package.sh install|deb BUILD_DIR EXPECTED_FILES PACKAGE" >&2
    exit 2
    ;;
esac

LC_ALL=C sort "$expected" | diff -u - "$work/files"
