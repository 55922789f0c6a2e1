#!/usr/bin/env python3
"""nautilus_extension_test.py EXTENSION PROGRAM: the GNOME Files extension,
loaded as nautilus-python loads it, against stand-ins for the parts of
GObject and Nautilus it uses (this machine has no GNOME Files): one file
chosen gives one item that runs the program on it, under Files 43's API
and the one before; a folder, several files or a file with no path give
none."""
import importlib.util
import sys
import types

extension, program = sys.argv[1], sys.argv[2]
spawned = []
versions = []


def require_version(name, version):
    versions.append((name, version))


class MenuItem:
    def __init__(self, name, label, icon=None):
        self.name, self.label, self.icon, self.handlers = name, label, icon, []

    def connect(self, signal, handler):
        assert signal == "activate", signal
        self.handlers.append(handler)

    def activate(self):
        for handler in self.handlers:
            handler(self)


glib = types.SimpleNamespace(
    # As introspected: the working folder comes first, so only names say which is which.
    spawn_async=lambda working_directory=None, argv=None, envp=None, flags=None: spawned.append((argv, flags)),
    SpawnFlags=types.SimpleNamespace(SEARCH_PATH="search-path"),
)
gobject = types.SimpleNamespace(GObject=type("GObject", (), {}))
nautilus = types.SimpleNamespace(MenuProvider=type("MenuProvider", (), {}), MenuItem=MenuItem)
gi = types.ModuleType("gi")
gi.require_version = require_version
repository = types.ModuleType("gi.repository")
repository.GLib, repository.GObject, repository.Nautilus = glib, gobject, nautilus
gi.repository = repository
sys.modules["gi"], sys.modules["gi.repository"] = gi, repository

spec = importlib.util.spec_from_file_location("orvenne_extension", extension)
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)
assert versions == [("Nautilus", "4.0")], versions
provider = module.OrvenneCheck()


class File:
    def __init__(self, path, folder=False):
        self.path, self.folder = path, folder

    def is_directory(self):
        return self.folder

    def get_location(self):
        return types.SimpleNamespace(get_path=lambda: self.path)


iso = "/home/personne/Téléchargements/debian 12.iso"
for name, arguments in [("Files 43", ([File(iso)],)), ("Files 42", ("window", [File(iso)]))]:
    spawned.clear()
    items = provider.get_file_items(*arguments)
    assert len(items) == 1, (name, items)
    assert items[0].label == "Vérifier avec Orvenne", (name, items[0].label)
    assert spawned == [], "nothing runs until the item is chosen"
    items[0].activate()
    # The path as one argument, after "--": a name that starts with a dash is a file.
    assert spawned == [([program, "--", iso], "search-path")], (name, spawned)
    print("ok:", name)

for name, files in [("a folder", [File("/home/personne", folder=True)]),
                    ("two files", [File(iso), File(iso + ".sig")]),
                    ("no path (a remote location)", [File(None)])]:
    assert provider.get_file_items(files) == [], name
    print("ok: nothing for", name)
