# Qorvex's items in Nautilus's context menu (nautilus-python, Nautilus 43 and later).
#
# Which items a selection gets, their texts in the user's language and the switches of the
# shared settings are the business of qorvex-action, the helper every file manager runs: asked
# each time the menu opens, it reads the switches afresh. Choosing an item runs the helper with the
# selected paths as separate arguments, never through a shell.
import os
import shutil
import subprocess

from gi import require_version

require_version("Nautilus", "4.0")
from gi.repository import GLib, GObject, Nautilus  # noqa: E402

HELPER = "qorvex-action"


def _helper():
    return shutil.which(HELPER)


def _local_paths(files):
    """The selected files' paths; None when one of them has no local path (trash, network)."""
    paths = []
    for info in files:
        location = info.get_location()
        path = location.get_path() if location is not None else None
        if path is None:
            return None
        paths.append(path)
    return paths


def _offered(helper, paths):
    """(action, label) pairs the helper offers for the paths, in menu order."""
    try:
        result = subprocess.run(
            [helper, "menu", "--", *paths],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            check=True,
            timeout=10,
        )
    except (OSError, subprocess.SubprocessError):
        return []
    items = []
    for line in os.fsdecode(result.stdout).splitlines():
        action, tab, label = line.partition("\t")
        if tab:
            items.append((action, label))
    return items


def _run(_item, helper, action, paths):
    # GLib reaps the request itself, so Nautilus neither waits for it nor keeps a zombie.
    GLib.spawn_async([helper, action, "--", *paths], flags=GLib.SpawnFlags.STDOUT_TO_DEV_NULL
                     | GLib.SpawnFlags.STDERR_TO_DEV_NULL)


class QorvexMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, *args):
        # Nautilus 43 passes the files alone; older releases the window first.
        files = args[-1]
        helper = _helper()
        paths = _local_paths(files) if files else None
        if helper is None or not paths:
            return []
        menu_items = []
        for action, label in _offered(helper, paths):
            item = Nautilus.MenuItem(name="Qorvex::" + action, label=label, icon="qorvex")
            item.connect("activate", _run, helper, action, paths)
            menu_items.append(item)
        return menu_items

    def get_background_items(self, *args):
        return []
