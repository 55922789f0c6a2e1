"""What a screen reader hears of a read: a progress bar whose value rises,
the button that becomes « Arrêter », and once Escape is pressed the bar
gone, « Verifier » back and « Lecture arrêtée » in the result field.

    spoken_progress.py ORVENNE BIG_FILE
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from screen_reader import application, end, expect, find

orvenne, big = sys.argv[1:3]
heard = []  # (event type, role, name, value or detail)


def listen(event):
    try:
        source = event.source
        role, name = source.getRole(), source.name
        if event.type.startswith("object:property-change:accessible-value"):
            said = source.queryValue().currentValue
        elif event.type.startswith("object:property-change:accessible-name"):
            said = name
        elif event.type.startswith("object:state-changed"):
            said = event.detail1
        else:
            said = event.any_data
    except Exception:  # gone since: a reader hears nothing of it either
        return
    heard.append((event.type, role, name, said))


def values():
    return [said for kind, role, name, said in heard
            if kind.startswith("object:property-change:accessible-value") and role == pyatspi.ROLE_PROGRESS_BAR]


for kind in ("object:property-change:accessible-value", "object:property-change:accessible-name",
             "object:state-changed:showing"):
    pyatspi.Registry.registerEventListener(listen, kind)

env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LANG="fr_FR.UTF-8")
program = subprocess.Popen([orvenne, big], env=env)
started = time.monotonic()
state = {"escaped": None}


def result_text():
    app = application()
    result = find(app, pyatspi.ROLE_TEXT, "Résultat") if app is not None else None
    return result.queryText().getText(0, -1) if result is not None else ""


def step():
    waited = time.monotonic() - started
    if state["escaped"] is None:
        # Some seconds in, the result field says how fast and how long.
        said = result_text()
        if re.search(r"\d+\u00a0[Mk]o/s, encore \d", said):
            state["paced"] = said
        if len(set(values())) >= 3 and "paced" in state:
            subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Orvenne", "windowfocus",
                            "--sync", "key", "Escape"], check=False, timeout=20)
            state["escaped"] = time.monotonic()
        elif waited > 60:
            pyatspi.Registry.stop()
    elif time.monotonic() - state["escaped"] > 2:
        pyatspi.Registry.stop()
    return True


GLib.timeout_add(200, step)
pyatspi.Registry.start()

try:
    app = application()
    expect(app is not None, "the window is found by its result field")
    expect("paced" in state, "the result field says the read's speed and the time left, as a screen reader reads it")
    bar_values = values()
    expect(len(set(bar_values)) >= 3, f"the progress bar's value changes during the read: {bar_values[:12]}")
    expect(all(0 <= v <= 100 for v in bar_values), "each value a share, 0 to 100")
    expect(bar_values == sorted(bar_values), "the value only rises")
    names = [(role, said) for kind, role, name, said in heard if kind.startswith("object:property-change:accessible-name")]
    expect((pyatspi.ROLE_PUSH_BUTTON, "Arrêter") in names, "« Arrêter » is announced as the button's new name")
    stop_at = names.index((pyatspi.ROLE_PUSH_BUTTON, "Arrêter")) if (pyatspi.ROLE_PUSH_BUTTON, "Arrêter") in names else -1
    expect((pyatspi.ROLE_PUSH_BUTTON, "Verifier") in names[stop_at + 1:], "then « Verifier » again once stopped")
    showing = [(name, said) for kind, role, name, said in heard
               if kind.startswith("object:state-changed:showing") and role == pyatspi.ROLE_PROGRESS_BAR]
    expect(("Lecture du fichier", 1) in showing, f"the bar « Lecture du fichier » shows with the read: {showing}")
    expect(bool(showing) and showing[-1] == ("Lecture du fichier", 0), "and goes once the read stops")
    if app is not None:
        result = find(app, pyatspi.ROLE_TEXT, "Résultat")
        text = result.queryText()
        expect(text.getText(0, -1) == "Lecture arrêtée", f"the result field says « {text.getText(0, -1)} »")
        bar = find(app, pyatspi.ROLE_PROGRESS_BAR, "Lecture du fichier")
        expect(bar is not None and bar.description == "Arrête la lecture du fichier (Échap)",
               "the bar says how to stop the read")
        expect(bar is not None and not bar.getState().contains(pyatspi.STATE_SHOWING), "the bar is not showing")
finally:
    end(program)
