#!/usr/bin/env bash
# spoken_progress.sh ORVENNE
# Runs Orvenne on a large file in a display and a session bus of its own,
# with its accessibility on, and listens to it as a screen reader does.
set -euo pipefail
if [ -z "${ORVENNE_OWN_SESSION:-}" ]; then
    export ORVENNE_OWN_SESSION=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Sparse: long enough a read for several ticks, without the disk.
truncate -s 16G "$work/grand.iso"
# The system's Python, which has the packaged pyatspi.
/usr/bin/python3 "$(dirname "$0")/spoken_progress.py" "$1" "$work/grand.iso"
