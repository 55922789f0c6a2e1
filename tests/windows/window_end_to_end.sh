#!/usr/bin/env bash
# window_end_to_end.sh DRIVER_EXE ORVENNE_EXE: Orvenne.exe on a virtual X
# display under wine, driven from another Windows process; files are
# dropped on it from the X side, as a file manager drops them.
set -euo pipefail
# On the display wine started with (scripts/test-windows gives one).
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
driver=$1 program=$2
work=$(mktemp -d /tmp/orvenne-window-XXXXXX)
trap 'rm -rf "$work"' EXIT
head -c 100000 /dev/urandom >"$work/logiciel.bin"
md5=$(md5sum "$work/logiciel.bin" | cut -c1-32)
sha256=$(sha256sum "$work/logiciel.bin" | cut -c1-64)
sha512=$(sha512sum "$work/logiciel.bin" | cut -c1-128)
# Long enough to read that Escape comes first; sparse, so it costs no disk.
truncate -s 2G "$work/grand.iso"

# A list signed with GnuPG, and the same changed after it was signed; the
# signer's key among the person's, in a GnuPG home of the test's own.
home="$work/gnupg"
mkdir -m 700 "$home" "$work/signé" "$work/changé"
gpg_here=(gpg --batch --quiet --yes --pinentry-mode loopback --passphrase '' --homedir "$home")
"${gpg_here[@]}" --quick-gen-key "Auteur Test <auteur@example.org>" ed25519 sign 0
for folder in signé changé; do
    cp "$work/logiciel.bin" "$work/$folder/debian-12.iso"
    (cd "$work/$folder" && sha256sum debian-12.iso >SHA256SUMS)
    "${gpg_here[@]}" --detach-sign --output "$work/$folder/SHA256SUMS.sign" "$work/$folder/SHA256SUMS"
done
echo "$md5  autre.iso" >>"$work/changé/SHA256SUMS"
# As a browser saves this release's signed list beside last release's, both
# genuine: "SHA256SUMS (1)" and its signature, named after it.
copies="$work/copies"
mkdir "$copies"
cp "$work/logiciel.bin" "$copies/debian-12.iso"
(cd "$copies" && sha256sum debian-12.iso >"SHA256SUMS (1)")
echo "$sha256" | tr 0-9a-f 1-9a-f0 | sed 's/$/  debian-12.iso/' >"$copies/SHA256SUMS"
for list in SHA256SUMS "SHA256SUMS (1)"; do
    "${gpg_here[@]}" --detach-sign --output "$copies/$list.sign" "$copies/$list"
done
# Beside the signed list, a mirror's unsigned SHA512SUMS for another file.
echo "$sha512" | tr 0-9a-f 1-9a-f0 | sed 's/$/  debian-12.iso/' >"$work/signé/SHA512SUMS"
# Downloads signed themselves, as Tails publishes its image: one as signed,
# one changed after it was signed; nothing else beside them.
own="$work/signés"
mkdir "$own"
cp "$work/logiciel.bin" "$own/tails.img"
"${gpg_here[@]}" --detach-sign --output "$own/tails.img.sig" "$own/tails.img"
cp "$own/tails.img" "$own/modifié.img"
cp "$own/tails.img.sig" "$own/modifié.img.sig"
printf x | dd of="$own/modifié.img" bs=1 seek=5000 conv=notrunc 2>/dev/null
mkdir -m 700 "$work/personne"
"${gpg_here[@]}" --export --output "$work/personne/pubring.gpg"
gpgconf --homedir "$home" --kill all 2>/dev/null || true

# Windows programs beside their list: one its publisher never signed, one
# signed (a certificate made here) and one changed after it was signed, as
# a mirror might serve it with its own list.
programs="$work/programmes"
mkdir "$programs"
cp "$program" "$programs/outil.exe"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/editeur.key" -out "$work/editeur.crt" -days 30 \
    -subj "/CN=Éditeur Test/O=Éditeur Test SARL" -utf8 2>/dev/null
osslsigncode sign -certs "$work/editeur.crt" -key "$work/editeur.key" -n "Outil" \
    -in "$program" -out "$programs/signé.exe" >/dev/null
cp "$programs/signé.exe" "$programs/installeur.exe"
python3 -c 'import sys; f = open(sys.argv[1], "r+b"); f.seek(4096); b = f.read(1); f.seek(4096); f.write(bytes([b[0] ^ 1]))' \
    "$programs/installeur.exe"
(cd "$programs" && sha256sum outil.exe signé.exe installeur.exe >SHA256SUMS)
# The changed program alone too: its own signature is the verdict.
cp "$programs/installeur.exe" "$own/installeur.exe"

# A release: three files listed by sha256sum, one changed since.
release="$work/version"
mkdir "$release"
for name in un.iso deux.iso trois.iso; do cp "$work/logiciel.bin" "$release/$name"; done
cp "$work/logiciel.bin" "$release/ lead.iso"
(cd "$release" && sha256sum un.iso deux.iso trois.iso " lead.iso" >SHA256SUMS)
# A name that begins with a blank is that file's, as sha256sum -c reads it.
echo changé >>"$release/deux.iso"
echo changé >>"$release/ lead.iso"

request="$work/drop-request"
# Each message box, as the screen shows it: the driver writes where it is,
# and reads back whether it is painted.
shot="$work/box-request"
GNUPGHOME="Z:$work/personne" wine "$driver" "$program" "Z:$work/logiciel.bin" "$md5" "Z:$work/grand.iso" "Z:$request" \
    "$sha256" "$sha512" "Z:$work/signé/" "Z:$work/changé/" "Z:$programs/" "Z:$shot" "Z:$own/" "Z:$release/" "Z:$copies/" &
running=$!
while kill -0 "$running" 2>/dev/null; do
    if [ -f "$request" ]; then
        mapfile -t files <"$request"
        "$here/xdnd_drop.py" Orvenne "${files[@]}" || true
        rm -f "$request"
    fi
    if [ -f "$shot" ]; then
        read -r x y width height <"$shot" || true
        "/usr/bin/python3" "$here/box_painted.py" "$x" "$y" "$width" "$height" "${ORVENNE_BLACK_BOX:-}" >"$shot.part" 2>&1 || true
        mv "$shot.part" "$shot.answer"
        rm -f "$shot"
    fi
    sleep 0.1
done
wait "$running"
