#!/usr/bin/env bash
# verdict_kept.sh ORVENNE
# A download signed itself, its signer's key among the person's, handed to
# Orvenne in a display and a session bus of its own: once its box is
# closed, a screen reader still hears who signed it.
set -euo pipefail
if [ -z "${ORVENNE_OWN_SESSION:-}" ]; then
    export ORVENNE_OWN_SESSION=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
trap 'gpgconf --homedir "$work/auteur" --kill all 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/auteur" "$work/personne"
gpg_here=(gpg --batch --quiet --yes --pinentry-mode loopback --passphrase '' --homedir "$work/auteur")
"${gpg_here[@]}" --quick-gen-key "Auteur Test <auteur@example.org>" ed25519 sign 0
head -c 100000 /dev/urandom >"$work/tails.img"
"${gpg_here[@]}" --detach-sign --output "$work/tails.img.sig" "$work/tails.img"
"${gpg_here[@]}" --export --output "$work/personne/pubring.gpg"
# The system's Python, which has the packaged pyatspi.
GNUPGHOME="$work/personne" /usr/bin/python3 "$(dirname "$0")/verdict_kept.py" "$1" "$work/tails.img"
