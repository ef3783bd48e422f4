#!/usr/bin/python3
"""Drags a file from another application onto the window, the way a user does it under a
window manager: a real drag source, the X server's drag-and-drop protocol, the pointer driven
by xdotool. Checks what the source is told: a copy whatever it proposed, or nothing while the
window cannot take the drop; a source told to move would delete the user's file.

Run as: drop_from_another_app.py APP DRAG_SOURCE, on an X display and a session bus of its
own (xvfb-run, dbus-run-session), with openbox and xdotool installed.
"""

import os
import subprocess
import sys
import tempfile
import time

APP, DRAG_SOURCE = sys.argv[1], sys.argv[2]
# Only a guard against a window that never shows; each step passes as soon as it can.
GIVE_UP_SECONDS = 30


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                          text=True).stdout


def wait_for(what, probe):
    deadline = time.monotonic() + GIVE_UP_SECONDS
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit(f"gave up waiting for {what}")


def visible_window(name):
    def probe():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    return wait_for(f"the window {name!r}", probe)


def centre_of(window):
    fields = dict(line.split("=", 1) for line in
                  xdotool("getwindowgeometry", "--shell", window).split())
    return (int(fields["X"]) + int(fields["WIDTH"]) // 2,
            int(fields["Y"]) + int(fields["HEIGHT"]) // 2)


def start_window_manager():
    manager = subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
    wait_for("the window manager", lambda: subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
        text=True).stdout.count("window id") > 0)
    return manager


def end(child):
    if child.poll() is None:
        child.terminate()
    child.wait(timeout=GIVE_UP_SECONDS)


class Quillmote:
    """The application in a home of its own; with no Downloads folder, saving cannot start."""

    def __init__(self, home, with_downloads, files):
        self.home = home
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        if with_downloads:
            os.makedirs(os.path.join(home, "Downloads"))
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local/share"),
                           XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        environment.pop("XDG_DOWNLOAD_DIR", None)
        self.process = subprocess.Popen([APP, *files], env=environment)
        self.window = visible_window("Quillmote")
        xdotool("windowmove", "--sync", self.window, "400", "100")


def drag_onto(target, file, offered, proposed):
    """Drags `file` from a new drag source onto the centre of `target`; returns what the
    source was told."""
    source = subprocess.Popen([DRAG_SOURCE, file, offered, proposed], stdout=subprocess.PIPE,
                              text=True)
    window = visible_window("drag source")
    xdotool("windowmove", "--sync", window, "20", "20")
    start_x, start_y = centre_of(window)
    end_x, end_y = centre_of(target)
    xdotool("mousemove", "--sync", str(start_x), str(start_y))
    xdotool("mousedown", "1")
    time.sleep(0.2)
    steps = 12
    for step in range(1, steps + 1):
        xdotool("mousemove", str(start_x + (end_x - start_x) * step // steps),
                str(start_y + (end_y - start_y) * step // steps))
        time.sleep(0.08)
    # A few more positions over the zone, as a hand never holds still.
    for wiggle in (3, -3, 0):
        xdotool("mousemove", str(end_x + wiggle), str(end_y))
        time.sleep(0.08)
    xdotool("mouseup", "1")
    told, _ = source.communicate(timeout=GIVE_UP_SECONDS)
    return told.strip()


CASES = [
    # (name, Downloads present, offered, proposed, told)
    ("a file manager's move is taken as a copy", True, "copy,move", "move", "told copy"),
    ("a proposed copy stays a copy", True, "copy,move,link", "copy", "told copy"),
    ("a source that only moves is refused", True, "move", "move", "told ignore"),
    ("refused while the save failure waits", False, "copy,move", "move", "told ignore"),
]


def main():
    manager = start_window_manager()
    failures = []
    try:
        for name, with_downloads, offered, proposed, expected in CASES:
            with tempfile.TemporaryDirectory() as home:
                documents = os.path.join(home, "Documents")
                os.makedirs(documents)
                original = os.path.join(documents, "report.pdf")
                with open(original, "wb") as out:
                    out.write(b"%PDF-1.4\n% the user's only copy\n")
                # Without Downloads the launch's own file fails to start: the alert is up.
                launched = [] if with_downloads else [original]
                app = Quillmote(home, with_downloads, launched)
                try:
                    if not with_downloads:
                        time.sleep(1)
                    told = drag_onto(app.window, original, offered, proposed)
                    kept = os.path.exists(original)
                finally:
                    end(app.process)
                verdict = "ok" if told == expected and kept else "FAILED"
                print(f"{verdict}: {name}: {told}, original {'kept' if kept else 'gone'}")
                if verdict != "ok":
                    failures.append(name)
    finally:
        end(manager)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
