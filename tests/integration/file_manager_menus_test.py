#!/usr/bin/python3
"""The three file managers' menus for real, as far as they run without the file manager.

Nautilus: the nautilus-python extension with the real Nautilus module, called with stand-in file
objects (only those need a running Nautilus). Dolphin: the service menus qorvex-action writes,
each action's Exec line launched by GLib, which expands a desktop entry's %F by the same
Desktop Entry rules KIO follows. Thunar: the custom actions it writes, each command expanded the way
Thunar does (every path shell-quoted into %F, the line split as a shell would).

Every request lands in a stand-in for qorvex beside a copy of the helper, which records its
arguments; the hand-off list must name the selected paths exactly, however hostile the names.

    file_manager_menus_test.py QORVEX_ACTION NAUTILUS_EXTENSION
"""
import configparser
import importlib.util
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

SKIP = 77

try:
    import gi

    gi.require_version("Nautilus", "4.0")
    from gi.repository import Gio, GLib, Nautilus
except (ImportError, ValueError) as missing:
    print(f"SKIP: {missing} (apt-get install python3-nautilus)", file=sys.stderr)
    sys.exit(SKIP)

HELPER, EXTENSION = sys.argv[1], sys.argv[2]

ARCHIVE_ITEMS = ["open", "extract-to", "extract-here", "compress-to", "compress-here"]
ANY_ITEMS = ["open", "compress-to", "compress-here"]
KEYS = {
    "open": "Open with Qorvex",
    "extract-to": "Extract to...",
    "extract-here": "Extract to current folder",
    "compress-to": "Add to archive...",
    "compress-here": "Add to file name",
}
URLS = {
    "open": "QorPreview://",
    "extract-to": "QorDecompress://",
    "extract-here": "QorDecompress://Here",
    "compress-to": "QorCompress://",
    "compress-here": "QorCompress://Here",
}
HOSTILE = [
    "a b.zip",
    "it's \"quoted\" `x` $HOME.zip",
    "line\nbreak.zip",
    "-leading-dash.zip",
    "中文 压缩包.zip",
    "100% back\\slash.zip",
]


class FileInfo:
    """The one part of Nautilus.FileInfo the extension reads."""

    def __init__(self, path):
        self._location = Gio.File.new_for_path(path)

    def get_location(self):
        return self._location


class Home(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.home)
        bin_dir = os.path.join(self.home, "bin")
        os.mkdir(bin_dir)
        self.helper = os.path.join(bin_dir, "qorvex-action")
        shutil.copy(HELPER, self.helper)
        self.record = os.path.join(self.home, "qorvex-args")
        with open(os.path.join(bin_dir, "qorvex"), "w") as stand_in:
            stand_in.write(f"#!/bin/sh\nprintf '%s\\0' \"$@\" > '{self.record}.part'\n"
                           f"mv '{self.record}.part' '{self.record}'\n")
        os.chmod(os.path.join(bin_dir, "qorvex"), 0o755)
        self.group = os.path.join(self.home, "group")
        self.files = os.path.join(self.home, "files")
        os.mkdir(self.files)
        env = {
            "QORVEX_GROUP_DIR": self.group,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "LC_ALL": "zh_CN.UTF-8",
            "LANG": "zh_CN.UTF-8",
        }
        for name, value in env.items():
            self.addCleanup(self._restore, name, os.environ.get(name))
            os.environ[name] = value

    @staticmethod
    def _restore(name, value):
        if value is None:
            os.environ.pop(name, None)
        else:
            os.environ[name] = value

    def make(self, *names):
        paths = []
        for name in names:
            path = os.path.join(self.files, name)
            if name.endswith("/"):
                os.makedirs(path, exist_ok=True)
            else:
                open(path, "w").close()
            paths.append(path.rstrip("/"))
        return paths

    def switch(self, action, on):
        settings = {}
        path = os.path.join(self.group, "shared.plist")
        if os.path.exists(path):
            with open(path, "rb") as f:
                settings = plistlib.load(f)
        settings[KEYS[action]] = on
        os.makedirs(self.group, exist_ok=True)
        with open(path, "wb") as f:
            plistlib.dump(settings, f)

    def request(self):
        """qorvex's arguments and the hand-off list of the request that reached it."""
        deadline = time.monotonic() + 20
        while not os.path.exists(self.record):
            self.assertLess(time.monotonic(), deadline, "qorvex was never started")
            time.sleep(0.02)
        with open(self.record, "rb") as f:
            args = [a.decode() for a in f.read().split(b"\0")[:-1]]
        os.remove(self.record)
        with open(os.path.join(self.group, "SharedData.plist"), "rb") as f:
            return args, plistlib.load(f)


class NautilusMenu(Home):
    def setUp(self):
        super().setUp()
        spec = importlib.util.spec_from_file_location("qorvex_nautilus", EXTENSION)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        self.provider = module.QorvexMenuProvider()

    def items(self, paths):
        return self.provider.get_file_items([FileInfo(p) for p in paths])

    def names(self, paths):
        return [item.props.name.removeprefix("Qorvex::") for item in self.items(paths)]

    def test_items_follow_the_selection(self):
        cases = [
            ("one archive", ["a.zip"], ARCHIVE_ITEMS),
            ("two archives", ["a.zip", "b.7z"], ARCHIVE_ITEMS),
            ("a plain file", ["notes.txt"], ANY_ITEMS),
            ("a folder", ["folder/"], ANY_ITEMS),
            ("an archive and a plain file", ["a.zip", "notes.txt"], ANY_ITEMS),
            ("an archive and a folder", ["a.zip", "folder/"], ANY_ITEMS),
        ]
        for what, names, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.names(self.make(*names)), expected)

    def test_each_switch_hides_its_own_item_read_when_the_menu_opens(self):
        archive = self.make("a.zip")
        for action in ARCHIVE_ITEMS:
            with self.subTest(action):
                self.switch(action, False)
                self.assertEqual(self.names(archive), [a for a in ARCHIVE_ITEMS if a != action])
                self.switch(action, True)
        self.assertEqual(self.names(archive), ARCHIVE_ITEMS)

    def test_texts_are_chinese_with_an_english_translation(self):
        paths = self.make("报告.txt")
        labels = [item.props.label for item in self.items(paths)]
        self.assertEqual(labels, ["用 Qorvex 打开", "添加到压缩文件...", "添加到“报告.zip”"])
        os.environ["LC_ALL"] = os.environ["LANG"] = "C.UTF-8"
        labels = [item.props.label for item in self.items(paths)]
        self.assertEqual(labels, ["Open with Qorvex", "Add to archive...", "Add to “报告.zip”"])

    def test_nothing_is_offered_for_files_without_a_local_path(self):
        remote = FileInfo("/x")
        remote._location = Gio.File.new_for_uri("trash:///a.zip")
        self.assertEqual(self.provider.get_file_items([remote]), [])

    def test_activating_an_item_hands_the_names_over_exactly(self):
        paths = self.make(*HOSTILE)
        for item in self.items(paths):
            action = item.props.name.removeprefix("Qorvex::")
            with self.subTest(action):
                item.activate()
                args, handoff = self.request()
                self.assertEqual(args, [URLS[action]])
                self.assertEqual(handoff["files"], paths)
                expected_out = (os.path.join(self.files, "files.zip")
                                if action == "compress-here" else self.files)
                self.assertEqual(handoff["outPath"], expected_out)


class StaticMenus(Home):
    def write_menus(self):
        subprocess.run([self.helper, "write-menus"], check=True)

    def dolphin(self):
        """Action name -> (Exec, Name) of both service menus."""
        folder = os.path.join(os.environ["XDG_DATA_HOME"], "kio", "servicemenus")
        actions = {}
        for file_name in ("qorvex.desktop", "qorvex-extract.desktop"):
            path = os.path.join(folder, file_name)
            if not os.path.exists(path):
                continue
            self.assertTrue(os.access(path, os.X_OK), "Dolphin runs only executable menus")
            keys = GLib.KeyFile()
            keys.load_from_file(path, GLib.KeyFileFlags.NONE)
            listed = keys.get_string_list("Desktop Entry", "Actions")
            for name in listed:
                group = "Desktop Action " + name
                actions[name] = (keys.get_string(group, "Exec"), keys.get_string(group, "Name"))
        return actions

    def thunar(self):
        path = os.path.join(os.environ["XDG_CONFIG_HOME"], "Thunar", "uca.xml")
        root = ElementTree.parse(path).getroot()
        return {a.findtext("unique-id"): a for a in root.findall("action")}

    def test_the_menus_list_exactly_the_enabled_items(self):
        cases = [
            ("everything on", [], ARCHIVE_ITEMS),
            ("extract here off", ["extract-here"], ["open", "extract-to", "compress-to",
                                                    "compress-here"]),
            ("both extract items off", ["extract-to", "extract-here"], ANY_ITEMS),
            ("everything off", ARCHIVE_ITEMS, []),
        ]
        for what, off, expected in cases:
            with self.subTest(what):
                for action in ARCHIVE_ITEMS:
                    self.switch(action, action not in off)
                self.write_menus()
                self.assertEqual(sorted(self.dolphin()), sorted(expected))
                self.assertEqual(sorted(self.thunar()), sorted("qorvex-" + a for a in expected))

    def test_a_users_own_thunar_actions_survive(self):
        path = os.path.join(os.environ["XDG_CONFIG_HOME"], "Thunar", "uca.xml")
        os.makedirs(os.path.dirname(path))
        with open(path, "w") as f:
            f.write("<?xml version='1.0'?><actions><action><name>Mine</name>"
                    "<unique-id>1-1</unique-id><command>echo %f</command></action></actions>")
        self.write_menus()
        self.write_menus()
        self.assertEqual(sorted(self.thunar()), sorted(["1-1"] + ["qorvex-" + a for a in
                                                                  ARCHIVE_ITEMS]))
        self.assertEqual(self.thunar()["1-1"].findtext("command"), "echo %f")

    def test_thunar_offers_extract_items_for_archive_names_only(self):
        self.write_menus()
        patterns = self.thunar()["qorvex-extract-here"].findtext("patterns").split(";")
        self.assertIn("*.zip", patterns)
        self.assertIn("*.7z", patterns)
        self.assertNotIn("*", patterns)
        self.assertEqual(self.thunar()["qorvex-open"].findtext("patterns"), "*")

    def test_dolphin_exec_lines_hand_the_names_over_exactly(self):
        self.write_menus()
        paths = self.make(*HOSTILE)
        for action, (exec_line, _) in self.dolphin().items():
            with self.subTest(action):
                keys = GLib.KeyFile()
                keys.set_string("Desktop Entry", "Type", "Application")
                keys.set_string("Desktop Entry", "Name", action)
                # set_string would escape the Exec value a second time.
                keys.set_value("Desktop Entry", "Exec", exec_line.replace("\\", "\\\\"))
                app = Gio.DesktopAppInfo.new_from_keyfile(keys)
                self.assertIsNotNone(app)
                app.launch([Gio.File.new_for_path(p) for p in paths], None)
                args, handoff = self.request()
                self.assertEqual(args, [URLS[action]])
                self.assertEqual(handoff["files"], paths)

    def test_thunar_commands_hand_the_names_over_exactly(self):
        self.write_menus()
        paths = self.make(*HOSTILE)
        for unique_id, action in self.thunar().items():
            with self.subTest(unique_id):
                command = action.findtext("command")
                quoted = " ".join(GLib.shell_quote(p) for p in paths)
                ok, argv = GLib.shell_parse_argv(command.replace("%F", quoted))
                self.assertTrue(ok)
                subprocess.run(argv, check=True)
                args, handoff = self.request()
                self.assertEqual(args, [URLS[unique_id.removeprefix("qorvex-")]])
                self.assertEqual(handoff["files"], paths)

    def test_names_are_english_with_chinese_for_chinese_desktops(self):
        self.write_menus()
        self.assertEqual(self.dolphin()["extract-here"][1], "Extract to current folder")
        keys = GLib.KeyFile()
        keys.load_from_file(os.path.join(os.environ["XDG_DATA_HOME"], "kio", "servicemenus",
                                         "qorvex-extract.desktop"), GLib.KeyFileFlags.NONE)
        self.assertEqual(keys.get_locale_string("Desktop Action extract-here", "Name", "zh_CN"),
                         "解压到当前文件夹")
        names = {n.get("{http://www.w3.org/XML/1998/namespace}lang"): n.text
                 for n in self.thunar()["qorvex-open"].findall("name")}
        self.assertEqual(names, {None: "Open with Qorvex", "zh": "用 Qorvex 打开"})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
