#!/usr/bin/env bash
# stalled_read.sh TEST_PROGRAM
# Mounts a FUSE file system whose every read answers only after 1 s, and
# runs TEST_PROGRAM with its file in ORVENNE_STALLED_FILE. Exit 77 (skipped)
# where FUSE cannot be mounted.
set -uo pipefail
program=$1
here=$(dirname "$0")
mount=$(mktemp -d)
# The system's Python, which has the packaged fusepy.
STALL=1 /usr/bin/python3 "$here/stallfs.py" "$mount" &
fs=$!
for _ in $(seq 50); do [ -e "$mount/stall.iso" ] && break; sleep 0.1; done
if [ ! -e "$mount/stall.iso" ]; then
    echo "FUSE cannot be mounted here"
    kill $fs 2>/dev/null
    rmdir "$mount"
    exit 77
fi
ORVENNE_STALLED_FILE="$mount/stall.iso" QT_QPA_PLATFORM=offscreen "$program"
status=$?
fusermount3 -u "$mount" 2>/dev/null || umount "$mount" 2>/dev/null || fusermount -u "$mount"
wait $fs 2>/dev/null
rmdir "$mount"
exit $status
