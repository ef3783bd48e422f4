#!/usr/bin/python3
"""Reads the main window's accessibility tree on the accessibility bus, as a screen reader
does, in each state of a batch: roles, names, states and the progress bar's value.

Run as: window_on_bus.py PROGRAM, on a session bus of its own (dbus-run-session), where
PROGRAM is window_on_bus, which brings its window to the state named on each line of its
standard input and answers "ready {state}".
"""

import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

S = Atspi.StateType
R = Atspi.Role


class Node:
    def __init__(self, accessible, depth):
        self.depth = depth
        self.role = accessible.get_role()
        self.name = accessible.get_name() or ""
        states = accessible.get_state_set()
        self.showing = states.contains(S.SHOWING)
        self.enabled = states.contains(S.ENABLED) and states.contains(S.SENSITIVE)
        self.focusable = states.contains(S.FOCUSABLE)
        self.focused = states.contains(S.FOCUSED)
        self.children = accessible.get_child_count()
        self.value = None
        value = accessible.get_value_iface()
        if value is not None:
            self.value = (value.get_minimum_value(), value.get_current_value(), value.get_maximum_value())

    def __repr__(self):
        flags = "".join(flag for flag, on in (("s", self.showing), ("e", self.enabled), ("f", self.focusable),
                                              ("F", self.focused)) if on)
        value = f" value={self.value}" if self.value else ""
        return f"{'  ' * self.depth}{self.role.value_nick} {self.name!r} [{flags}] {self.children} children{value}"


def walk(accessible, depth=0):
    nodes = [Node(accessible, depth)]
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            nodes += walk(child, depth + 1)
    return nodes


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


class Check:
    def __init__(self):
        self.failures = []

    def that(self, condition, what):
        if not condition:
            self.failures.append(what)


def named(nodes, role, name):
    return [node for node in nodes if node.role == role and node.name == name]


def expect_one(check, state, nodes, role, name):
    found = named(nodes, role, name)
    check.that(len(found) == 1, f"{state}: one {role.value_nick} named {name!r}, found {len(found)}")
    return found[0] if found else None


def expect_none(check, state, nodes, role, name):
    check.that(not named(nodes, role, name), f"{state}: no {role.value_nick} named {name!r}")


def common(check, state, nodes):
    for node in nodes:
        # What assistive technology lists is what the user can see: no hidden controls.
        # Tiles scrolled out of the list's view are listed, as in any scroll view.
        if node.role in (R.PUSH_BUTTON, R.SLIDER, R.COMBO_BOX, R.LABEL, R.PROGRESS_BAR, R.SCROLL_BAR,
                         R.ALERT):
            check.that(node.showing, f"{state}: hidden {node!r} is exposed")
        check.that(not (node.focused and node.role in (R.FILLER, R.UNKNOWN, R.PANEL) and not node.name),
                   f"{state}: focus on an unnamed {node.role.value_nick}")


def check_idle(check, nodes):
    expect_one(check, "idle", nodes, R.LABEL, "Drop PDFs here")
    expect_one(check, "idle", nodes, R.PUSH_BUTTON, "Choose PDFs\u2026")
    expect_one(check, "idle", nodes, R.PUSH_BUTTON, "Close")
    expect_one(check, "idle", nodes, R.PUSH_BUTTON, "Settings")
    for hidden in ("Cancel", "Skip File", "Clear", "Done"):
        expect_none(check, "idle", nodes, R.PUSH_BUTTON, hidden)
    check.that(not [n for n in nodes if n.role == R.FRAME and n.name.startswith("Settings")],
               "idle: no settings window before it opens")


def check_settings(check, nodes):
    frames = [n for n in nodes if n.role == R.FRAME and n.name.startswith("Settings")]
    check.that(len(frames) == 1, f"settings: one settings window, found {frames}")
    expect_one(check, "settings", nodes, R.COMBO_BOX, "Quality")
    expect_one(check, "settings", nodes, R.PUSH_BUTTON, "Choose output folder")
    # The custom preset's sliders are hidden at the stored preset.
    check.that(not [n for n in nodes if n.role == R.SLIDER], "settings: no hidden slider is exposed")


def check_settings_closed(check, nodes):
    check.that(not [n for n in nodes if n.role == R.FRAME and n.name.startswith("Settings")],
               "settings closed: the settings window has left the tree")


def check_progress(check, nodes):
    bar = expect_one(check, "progress", nodes, R.PROGRESS_BAR, "Compressing a.pdf")
    if bar:
        check.that(bar.value is not None and abs(bar.value[1] - 0.4) < 1e-6 and bar.value[2] == 1.0,
                   f"progress: the bar's value is 0.4 of 1, not {bar.value}")
    expect_one(check, "progress", nodes, R.PUSH_BUTTON, "Cancel")
    expect_none(check, "progress", nodes, R.LABEL, "Drop PDFs here")
    expect_none(check, "progress", nodes, R.PUSH_BUTTON, "Choose PDFs\u2026")
    for hidden in ("Skip File", "Clear", "Show in Finder", "Show in Folder"):
        expect_none(check, "progress", nodes, R.PUSH_BUTTON, hidden)


def check_problem(check, nodes):
    expect_one(check, "problem", nodes, R.ALERT,
               "Password required, a.pdf. Choose an unlocked copy. 8 more files after this one")
    for shown in ("Cancel", "Skip File", "Replace PDF\u2026"):
        expect_one(check, "problem", nodes, R.PUSH_BUTTON, shown)
    for hidden in ("Clear", "Done", "Keep Results", "Skip All Small Files"):
        expect_none(check, "problem", nodes, R.PUSH_BUTTON, hidden)
    check.that(not named(nodes, R.PROGRESS_BAR, "Compressing a.pdf"), "problem: the progress bar is gone")


def check_menu(check, nodes):
    opened = expect_one(check, "menu", nodes, R.MENU_ITEM, "Open\u2026")
    if opened:
        check.that(not opened.enabled, "menu: Open… is reported disabled at a problem")
    clear = expect_one(check, "menu", nodes, R.MENU_ITEM, "Clear")
    if clear:
        check.that(not clear.enabled, "menu: Clear is reported disabled at a problem")
    settings = expect_one(check, "menu", nodes, R.MENU_ITEM, "Settings\u2026")
    if settings:
        check.that(settings.enabled, "menu: Settings… is enabled")


def check_results(check, nodes):
    tiles = [n for n in nodes if n.role == R.LIST_ITEM and n.name.endswith(", Ready")]
    check.that(len(tiles) >= 1, "results: tiles are listed")
    for tile in tiles:
        check.that(tile.children == 0, f"results: {tile!r} has children of its own")
    check.that(not named(nodes, R.LABEL, "Ready"),
               "results: no separate Ready text")
    bars = [n for n in nodes if n.role == R.SCROLL_BAR]
    check.that(len(bars) == 1 and bars[0].name == "Results", f"results: one scroll bar named Results, not {bars}")
    expect_one(check, "results", nodes, R.PUSH_BUTTON, "Clear")
    for hidden in ("Cancel", "Skip File", "Replace PDF\u2026"):
        expect_none(check, "results", nodes, R.PUSH_BUTTON, hidden)


def check_fading(check, nodes):
    # The cleared results fade out over the drop zone, out of the tree from the start.
    tiles = [n for n in nodes if n.role == R.LIST_ITEM and n.name.endswith(", Ready")]
    check.that(not tiles, f"fading: the fading tiles are listed: {tiles}")
    check.that(not [n for n in nodes if n.role == R.SCROLL_BAR], "fading: the fading list's scroll bar is listed")
    for hidden in ("Clear", "Show in Folder", "Show in Finder"):
        expect_none(check, "fading", nodes, R.PUSH_BUTTON, hidden)
    expect_one(check, "fading", nodes, R.PUSH_BUTTON, "Choose PDFs\u2026")


def check_fade_over(check, nodes):
    check.that(not [n for n in nodes if n.role == R.LIST_ITEM], "fade over: no tile is left")
    expect_one(check, "fade over", nodes, R.LABEL, "Drop PDFs here")
    expect_one(check, "fade over", nodes, R.PUSH_BUTTON, "Choose PDFs\u2026")


STATES = [
    ("idle", check_idle),
    ("settings", check_settings),
    ("settings closed", check_settings_closed),
    ("progress", check_progress),
    ("problem", check_problem),
    ("menu", check_menu),
    ("menu closed", None),
    ("results", check_results),
    ("fading", check_fading),
    ("fade over", check_fade_over),
]


def main():
    Atspi.init()
    program = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    check = Check()
    try:
        for index, (state, checker) in enumerate(STATES):
            if index > 0:
                program.stdin.write(state + "\n")
                program.stdin.flush()
            answer = program.stdout.readline().strip()
            if answer != f"ready {state}":
                print(f"the program answered {answer!r} for {state!r}")
                return 1
            app = application(program.pid)
            if app is None:
                print("the program is not on the accessibility bus")
                return 1
            nodes = walk(app)
            print(f"--- {state}")
            for node in nodes:
                print(node)
            if checker:
                checker(check, nodes)
                common(check, state, nodes)
    finally:
        program.stdin.close()
        program.wait(timeout=10)
    for failure in check.failures:
        print("FAIL:", failure)
    return 1 if check.failures else 0


sys.exit(main())
