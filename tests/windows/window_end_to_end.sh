#!/usr/bin/env bash
# window_end_to_end.sh DRIVER_EXE ORVENNE_EXE: Orvenne.exe on a virtual X
# display under wine, driven from another Windows process.
set -euo pipefail
driver=$1 program=$2
work=$(mktemp -d /tmp/orvenne-window-XXXXXX)
trap 'rm -rf "$work"' EXIT
head -c 100000 /dev/urandom >"$work/logiciel.bin"
md5=$(md5sum "$work/logiciel.bin" | cut -c1-32)
# Long enough to read that Escape comes first; sparse, so it costs no disk.
truncate -s 2G "$work/grand.iso"
# On the display wine started with (scripts/test-windows gives one).
if [ -n "${DISPLAY:-}" ]; then
    wine "$driver" "$program" "Z:$work/logiciel.bin" "$md5" "Z:$work/grand.iso"
else
    xvfb-run -a -s "-screen 0 1024x768x24" wine "$driver" "$program" "Z:$work/logiciel.bin" "$md5" "Z:$work/grand.iso"
fi
