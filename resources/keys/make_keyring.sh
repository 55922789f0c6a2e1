#!/bin/sh
# make_keyring.sh PUBLISHERS OUT: the keys that PUBLISHERS names, exported
# from the Debian keyring packages it names, into the keyring OUT; fails
# when one is missing, so that no key is shipped silently short.
set -eu
publishers=$1
out=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
grep -v '^#' "$publishers" | awk 'NF { print $NF }' | sort -u | while read -r keyring; do
    gpg --batch --quiet --homedir "$home" --import "$keyring" 2>/dev/null
done
fingerprints=$(grep -v '^#' "$publishers" | awk 'NF { print $1 }')
gpg --batch --quiet --homedir "$home" --export --export-options export-minimal $fingerprints >"$out.new"
count=$(gpg --batch --homedir "$home" --show-keys --with-colons "$out.new" | grep -c '^pub')
expected=$(echo "$fingerprints" | wc -l)
[ "$count" -eq "$expected" ] || { echo "make_keyring: $count of $expected keys found" >&2; rm -f "$out.new"; exit 1; }
mv "$out.new" "$out"
