"""What a screen reader finds in the window once the verdict's box is
closed: the result field says who signed the download, and its
description keeps the box's words whole.

    verdict_kept.py ORVENNE SIGNED_DOWNLOAD
"""
import os
import subprocess
import sys
import time

import pyatspi

from screen_reader import application, end, expect, find

orvenne, download = sys.argv[1:3]


def wait_for(what, seconds=30):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        found = what()
        if found:
            return found
        time.sleep(0.2)
    return None


env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LANG="fr_FR.UTF-8")
program = subprocess.Popen([orvenne, download], env=env)
try:
    app = wait_for(application)
    expect(app is not None, "the window is found by its result field")
    box = wait_for(lambda: find(app, pyatspi.ROLE_DIALOG) or find(app, pyatspi.ROLE_ALERT)) if app else None
    expect(box is not None, "the verdict's box shows")
    # Closed as a person closes it: Return on its OK button.
    subprocess.run(["xdotool", "key", "--delay", "100", "Return"], check=False, timeout=20)
    closed = wait_for(lambda: not (find(app, pyatspi.ROLE_DIALOG) or find(app, pyatspi.ROLE_ALERT))) if app else None
    expect(bool(closed), "the box is closed")
    signer = "la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»"
    result = find(app, pyatspi.ROLE_TEXT, "Résultat") if app else None
    said = result.queryText().getText(0, -1) if result else ""
    expect(said == "fichier signé par " + signer, f"the result field says who signed: « {said} »")
    described = result.description if result else ""
    expect("Vous pouvez installer le logiciel\nFichier signé par " + signer in described,
           f"its description keeps the box's words: « {described} »")
finally:
    end(program)
