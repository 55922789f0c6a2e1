#!/usr/bin/python3
"""Drops files on a window the way an X file manager does (XDND), so that
wine hands them to the Windows program as WM_DROPFILES, as Explorer would.

    xdnd_drop.py WINDOW_NAME PATH...
"""
import sys
import time
from urllib.parse import quote

from Xlib import X, Xatom, display
from Xlib.protocol import event

XDND_VERSION = 5


def titles(window):
    """What the window is called, in UTF-8 (_NET_WM_NAME) and as X names it."""
    found = []
    utf8 = window.get_full_property(window.display.get_atom("_NET_WM_NAME"), X.AnyPropertyType)
    if utf8 and utf8.value:
        value = utf8.value
        found.append(value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value))
    title = window.get_wm_name()
    if isinstance(title, bytes):
        title = title.decode("latin-1")
    if isinstance(title, str):
        found.append(title)
    return found


def named(window, name):
    """The window's title is `name`, or ends with it: a program may put more
    in its title (Orvenne keeps its last verdict there, before its name)."""
    return any(title == name or title.endswith(" " + name) for title in titles(window))


def find_target(root, name, aware):
    """The window of that name that says it takes drops, or one inside it."""
    stack = [root]
    while stack:
        window = stack.pop()
        try:
            if named(window, name):
                for candidate in [window] + list(window.query_tree().children):
                    if candidate.get_full_property(aware, X.AnyPropertyType):
                        return candidate
            stack.extend(window.query_tree().children)
        except Exception:  # a window gone while walking the tree
            continue
    return None


def main():
    name, paths = sys.argv[1], sys.argv[2:]
    screen = display.Display()
    atom = screen.intern_atom
    root = screen.screen().root
    target = find_target(root, name, atom("XdndAware"))
    if target is None:
        sys.exit(f"xdnd_drop: no window {name!r} takes drops")

    uri_list = "".join("file://" + quote(path) + "\r\n" for path in paths).encode()
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(atom("XdndSelection"), X.CurrentTime)

    def send(kind, data):
        message = event.ClientMessage(window=target, client_type=atom(kind),
                                      data=(32, [source.id] + data))
        target.send_event(message, event_mask=0)
        screen.flush()

    def serve(until, seconds):
        """Answers requests for the files' list until a message arrives."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            while screen.pending_events():
                got = screen.next_event()
                if got.type == X.SelectionRequest:
                    answer = X.NONE
                    if got.target == atom("text/uri-list"):
                        got.requestor.change_property(got.property, got.target, 8, uri_list)
                        answer = got.property
                    reply = event.SelectionNotify(time=got.time, requestor=got.requestor,
                                                  selection=got.selection, target=got.target,
                                                  property=answer)
                    got.requestor.send_event(reply, event_mask=0)
                    screen.flush()
                elif got.type == X.ClientMessage and got.client_type == atom(until):
                    return got
            time.sleep(0.01)
        return None

    geometry = target.get_geometry()
    middle = root.translate_coords(target, geometry.width // 2, geometry.height // 2)
    send("XdndEnter", [XDND_VERSION << 24, atom("text/uri-list"), 0, 0])
    serve("none", 0.5)  # wine reads the list as the drag enters
    send("XdndPosition", [0, (middle.x << 16) | middle.y, X.CurrentTime, atom("XdndActionCopy")])
    status = serve("XdndStatus", 5)
    if status is None or not status.data[1][1] & 1:
        sys.exit(f"xdnd_drop: {name!r} refused the drop")
    send("XdndDrop", [0, X.CurrentTime, 0, 0])
    serve("XdndFinished", 5)


if __name__ == "__main__":
    main()
