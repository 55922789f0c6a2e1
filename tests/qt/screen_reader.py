"""What the screen-reader tests share: the checks they report, and
Orvenne's window and controls found over AT-SPI as a screen reader finds
them, by role and name."""
import subprocess
import sys

import pyatspi

failures = []


def expect(ok, what):
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


def find(node, role, name=None):
    """The first control below `node` of that role (and name); None when
    there is none, or the window went meanwhile."""
    if node is None:
        return None
    try:
        if node.getRole() == role and (name is None or node.name == name):
            return node
        for child in node:
            found = find(child, role, name)
            if found:
                return found
    except Exception:
        return None
    return None


def application():
    """Orvenne's window, known by its result field."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and find(app, pyatspi.ROLE_TEXT, "Résultat"):
            return app
    return None


def end(program):
    """Ends Orvenne, then the test: failed where any check did."""
    program.terminate()
    try:
        program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
    sys.exit(1 if failures else 0)
