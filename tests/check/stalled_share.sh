#!/usr/bin/env bash
# stalled_share.sh PROGRAM [ARGUMENTS...]
# Mirrors a fresh folder through a FUSE file system where every read of a
# file ending in .sig, .sign, .gpg or .kbx answers only after STALL seconds
# (8 by default), and runs PROGRAM with the folder in
# ORVENNE_SHARE_FOLDER and its stalling view in ORVENNE_STALLED_SHARE.
# Exit 77 (skipped) where FUSE cannot be mounted.
set -uo pipefail
here=$(dirname "$0")
folder=$(mktemp -d)
mount=$(mktemp -d)
# The system's Python, which has the packaged fusepy.
STALL=${STALL:-8} STALL_ENDINGS=.sig,.sign,.gpg,.kbx /usr/bin/python3 "$here/../qt/stallfs.py" "$mount" "$folder" &
fs=$!
for _ in $(seq 50); do mountpoint -q "$mount" && break; sleep 0.1; done
if ! mountpoint -q "$mount"; then
    echo "FUSE cannot be mounted here"
    kill $fs 2>/dev/null
    rm -rf "$folder" "$mount"
    exit 77
fi
ORVENNE_SHARE_FOLDER="$folder" ORVENNE_STALLED_SHARE="$mount" "$@"
status=$?
# A read may still hang there: the mount goes lazily, and its file system
# answers what is left with an error.
fusermount3 -uz "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || fusermount -uz "$mount"
kill $fs 2>/dev/null
wait $fs 2>/dev/null
rm -rf "$folder"
rmdir "$mount"
exit $status
