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

# Its digests, as coreutils' tools gave them on 18 December 2026 (the same
# bytes as tests/read/large_file_test.cpp's file): written here, so that five
# tools do not read 4 GiB each; they read every other file.
{
    for tool in md5sum sha1sum sha256sum sha512sum b2sum; do
        (cd "$work" && $tool -- taille-*.bin "logiciel téléchargé é.bin") | sed "s/^/$tool /"
    done
    echo "md5sum 5a6ebc72158a1d6f52e3dfe62e0ee857  image-4GiB.iso"
    echo "sha1sum 70ea26c6a38693f40152c24e52df9534d495ba36  image-4GiB.iso"
    echo "sha256sum 2f0c0be49f0f58878dc3b202723b1d0934c78300a0a3b9371596daac8e149aab  image-4GiB.iso"
    echo "sha512sum 86832d445b34a8bdff70056a5b3bdbe096c94ac86a583abc8c7fe6ade2f1275779ab8f0d922f16f3199401acdff6528441fe779659eaf4c059f3e1bae448eac9  image-4GiB.iso"
    echo "b2sum 5da01e63d47b227756d10eb71c9ffc072e862d46a4cb1799639ce5349ebe6056be3af1ed16cb9608fedf8bb02abc57c567bca6bcc8a5c68a9b3e96c49274e084  image-4GiB.iso"
} | LC_ALL=C sort >"$work.expected"
WINEDEBUG=-all wine "$program" "Z:$work" | tr -d '\r' | LC_ALL=C sort >"$work.got"
diff -u "$work.expected" "$work.got"
echo "$(wc -l <"$work.got") digests match"
