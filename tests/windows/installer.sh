#!/usr/bin/env bash
# installer.sh INSTALLER_EXE: installs Orvenne silently under wine for the
# current user, finds what it put in place, uninstalls, and finds nothing.
set -euo pipefail
installer=$1
drive=$(winepath -u 'C:\' 2>/dev/null)

wine "$installer" /S /CurrentUser
program=$(find "$drive" -path '*Orvenne/Orvenne.exe' | head -1)
[ -n "$program" ] || { echo "Orvenne.exe was not installed"; exit 1; }
folder=$(dirname "$program")
echo "installed in $folder"
[ -f "$folder/LICENSE" ] || { echo "no LICENSE"; exit 1; }
find "$drive" -name 'Orvenne.lnk' | grep -q . || { echo "no Start-menu entry"; exit 1; }
# reg prints the é in the console's code page.
wine reg query 'HKCU\Software\Classes\*\shell\Orvenne' /ve | grep -q 'rifier avec Orvenne' ||
    { echo "no « Vérifier avec Orvenne » on Explorer's menu"; exit 1; }
wine reg query 'HKCU\Software\Classes\*\shell\Orvenne\command' /ve | grep -q 'Orvenne.exe" "%1"' ||
    { echo "the menu entry does not open Orvenne.exe with the file"; exit 1; }

# The uninstaller copies itself away and returns at once: wait for it.
wine "$folder/Désinstaller Orvenne.exe" /S /CurrentUser
for _ in $(seq 200); do [ -e "$folder" ] || break; sleep 0.1; done
[ ! -e "$folder" ] || { echo "the folder is still there"; ls -la "$folder"; exit 1; }
! find "$drive" -name 'Orvenne.lnk' | grep -q . || { echo "the Start-menu entry is still there"; exit 1; }
! wine reg query 'HKCU\Software\Classes\*\shell\Orvenne' >/dev/null 2>&1 ||
    { echo "the menu entry is still there"; exit 1; }
echo "installed and uninstalled, nothing left"
