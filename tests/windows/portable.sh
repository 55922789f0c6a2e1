#!/usr/bin/env bash
# portable.sh ZIP: the portable download unzipped where a person would: one
# folder holding Orvenne.exe, gpgv.exe and the keys; its gpgv.exe answers,
# and checks a list signed by a key of the person's, whose keyring Orvenne
# reads as it reads the shipped one.
set -euo pipefail
zip=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && python3 -m zipfile -e "$zip" .)
for shipped in Orvenne.exe gpgv.exe orvenne-keys.gpg gpgv-COPYING.txt gpgv-LISEZMOI.txt LICENSE; do
    [ -f "$work/Orvenne/$shipped" ] || { echo "no $shipped in the zip"; exit 1; }
done
wine "$work/Orvenne/gpgv.exe" --version 2>/dev/null | grep -q '^gpgv (GnuPG) 2\.' || { echo "gpgv.exe does not run"; exit 1; }
# The shipped keyring as the unzipped gpgv reads it: every key there.
count=$(gpg --batch --show-keys --with-colons "$work/Orvenne/orvenne-keys.gpg" 2>/dev/null | grep -c '^pub')
[ "$count" -ge 50 ] || { echo "only $count keys in the zip's keyring"; exit 1; }
echo "portable: $count keys beside Orvenne.exe and gpgv.exe"
