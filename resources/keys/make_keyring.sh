#!/bin/sh
# make_keyring.sh PUBLISHERS KEYS OUT: the keys that PUBLISHERS names,
# exported minimal from the files of the Debian packages it names (those
# fetched into KEYS/<package>, else the installed ones), into the keyring
# OUT; fails when one is missing, so that no key is shipped silently short.
# A key that has expired, or expires within six months, is reported: it is
# kept, since it still verifies the releases it signed, and a signature it
# makes is said to be by a key that has expired.
set -eu
publishers=$1
keys=$2
out=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
grep -v '^#' "$publishers" | awk -F' [|] ' 'NF { split($3, package, " "); print package[1] "\t" $4 }' | sort -u |
    while IFS="$(printf '\t')" read -r package file; do
        if [ -f "$keys/$package/$file" ]; then
            from="$keys/$package/$file"
        elif [ -f "$file" ]; then
            from=$file
        else
            echo "make_keyring: $file of $package is missing (scripts/run or scripts/test fetch the packages)" >&2
            exit 1
        fi
        gpg --batch --quiet --homedir "$home" --import "$from" 2>/dev/null || true
    done
fingerprints=$(grep -v '^#' "$publishers" | awk 'NF { print $1 }')
gpg --batch --quiet --homedir "$home" --export --export-options export-minimal $fingerprints >"$out.new"
count=$(gpg --batch --homedir "$home" --show-keys --with-colons "$out.new" | grep -c '^pub')
expected=$(echo "$fingerprints" | wc -l)
[ "$count" -eq "$expected" ] || { echo "make_keyring: $count of $expected keys found" >&2; rm -f "$out.new"; exit 1; }
soon=$(($(date +%s) + 183 * 24 * 60 * 60))
gpg --batch --homedir "$home" --show-keys --with-colons "$out.new" | awk -F: -v soon="$soon" '
    $1 == "pub" { expires = $7; pending = 1; next }
    $1 == "fpr" && pending { pending = 0; if (expires != "" && expires < soon) print $10, expires }' |
    while read -r fingerprint expires; do
        echo "make_keyring: $fingerprint expires or expired on $(date -u -d "@$expires" +%F): kept for the releases it signed" >&2
    done
mv "$out.new" "$out"
