#!/usr/bin/env bash
# installer.sh INSTALLER_EXE: installs Orvenne silently under wine (whose
# user is an administrator) as /S alone, which must mean for the current
# user, finds what it put in place, uninstalls, and finds nothing.
set -euo pipefail
installer=$1
drive=$(winepath -u 'C:\' 2>/dev/null)

wine "$installer" /S
program=$(find "$drive" -path '*Orvenne/Orvenne.exe' | head -1)
[ -n "$program" ] || { echo "Orvenne.exe was not installed"; exit 1; }
folder=$(dirname "$program")
echo "installed in $folder"
[ -f "$folder/LICENSE" ] || { echo "no LICENSE"; exit 1; }
# The signatures' checker and the keys, with gpgv's licence and where its
# source is; the installed gpgv.exe answers.
[ -f "$folder/orvenne-keys.gpg" ] || { echo "no orvenne-keys.gpg"; exit 1; }
if [ -f "$(dirname "$installer")/gpgv.exe" ]; then # built with gpgv.exe, as the scripts build it
    for shipped in gpgv.exe gpgv-COPYING.txt gpgv-LISEZMOI.txt; do
        [ -f "$folder/$shipped" ] || { echo "no $shipped"; exit 1; }
    done
    wine "$folder/gpgv.exe" --version 2>/dev/null | grep -q '^gpgv (GnuPG) 2\.' || { echo "gpgv.exe does not run"; exit 1; }
fi
find "$drive" -name 'Orvenne.lnk' | grep -q . || { echo "no Start-menu entry"; exit 1; }
# reg prints the é in the console's code page.
wine reg query 'HKCU\Software\Classes\*\shell\Orvenne' /ve | grep -q 'rifier avec Orvenne' ||
    { echo "no « Vérifier avec Orvenne » on Explorer's menu"; exit 1; }
wine reg query 'HKCU\Software\Classes\*\shell\Orvenne\command' /ve | grep -q 'Orvenne.exe" "%1"' ||
    { echo "the menu entry does not open Orvenne.exe with the file"; exit 1; }
# The system's list of programs, for this user: where, and how large.
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvenne'
wine reg query "$uninstall" /v InstallLocation | grep -q 'Orvenne' || { echo "no InstallLocation"; exit 1; }
size=$(wine reg query "$uninstall" /v EstimatedSize | tr -d '\r' | awk '/EstimatedSize/ {print $3}')
[ -n "$size" ] && [ $((size)) -ge 500 ] || { echo "EstimatedSize: '$size'"; exit 1; }
! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvenne' >/dev/null 2>&1 ||
    { echo "installed for all users, though /S alone asks for this user"; exit 1; }

# The uninstaller copies itself away and returns at once: wait for it.
wine "$folder/Désinstaller Orvenne.exe" /S /CurrentUser
for _ in $(seq 200); do [ -e "$folder" ] || break; sleep 0.1; done
[ ! -e "$folder" ] || { echo "the folder is still there"; ls -la "$folder"; exit 1; }
! find "$drive" -name 'Orvenne.lnk' | grep -q . || { echo "the Start-menu entry is still there"; exit 1; }
! wine reg query 'HKCU\Software\Classes\*\shell\Orvenne' >/dev/null 2>&1 ||
    { echo "the menu entry is still there"; exit 1; }
echo "installed and uninstalled, nothing left"
