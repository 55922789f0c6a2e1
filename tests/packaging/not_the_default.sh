#!/usr/bin/env bash
# not_the_default.sh BUILD_DIR APP_ID PROGRAM
# Installed on a desktop where nothing else claims archives, disc images or
# any file: Orvenne is the default opener of none, and the file managers'
# actions run it on the one file chosen.
set -euo pipefail
build=$1 app=$2 program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
update-desktop-database "$work/usr/share/applications"
mkdir -p "$work/home/config" "$work/home/data"
for type in application/zip application/x-cd-image application/octet-stream application/x-msdownload; do
    default=$(env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
        XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$work/usr/share" xdg-mime query default "$type")
    echo "$type: ${default:-none}"
    [[ "$default" != *"$app"* ]] || { echo "Orvenne is the default opener of $type"; exit 1; }
done
share=$work/usr/share
grep -qx "Exec=$program %f" "$share/kio/servicemenus/$app.desktop"
grep -qx "Name\[fr\]=Vérifier avec Orvenne" "$share/kio/servicemenus/$app.desktop"
grep -qx "Exec=$program %F" "$share/nemo/actions/$app.nemo_action"
grep -qx "Selection=s" "$share/nemo/actions/$app.nemo_action"
grep -qx "Exec=$program %f" "$share/file-manager/actions/$app.desktop"
echo "the actions run $program on one file"
