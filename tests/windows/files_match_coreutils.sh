#!/usr/bin/env bash
# files_match_coreutils.sh FINGERPRINT_FILES_EXE: the Windows reader's
# digests of a folder of files, all in one read under wine, equal those of
# md5sum, sha1sum, sha256sum, sha512sum and b2sum.
set -euo pipefail
program=$1
work=$(mktemp -d /tmp/orvenne-windows-XXXXXX)
trap 'rm -rf "$work" "$work.expected" "$work.got"' EXIT

for size in 0 1 63 64 65 1048579 3145731; do
    head -c "$size" /dev/urandom >"$work/taille-$size.bin"
done
printf 'un nom accentué' >"$work/logiciel téléchargé é.bin"
# Sparse: no disk, only the time to read it; marks either side of 4 GiB.
big="$work/image-4GiB.iso"
truncate -s $(((1 << 32) + 123)) "$big"
for at in $((1 << 31)) $(((1 << 32) - 3)) $((1 << 32)) $(((1 << 32) + 116)); do
    printf 'Orvenne' | dd of="$big" bs=1 seek="$at" conv=notrunc status=none
done

for tool in md5sum sha1sum sha256sum sha512sum b2sum; do
    (cd "$work" && $tool -- *) | sed "s/^/$tool /"
done | LC_ALL=C sort >"$work.expected"
WINEDEBUG=-all wine "$program" "Z:$work" | tr -d '\r' | LC_ALL=C sort >"$work.got"
diff -u "$work.expected" "$work.got"
echo "$(wc -l <"$work.got") digests match"
