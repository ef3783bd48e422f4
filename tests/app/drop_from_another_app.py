#!/usr/bin/python3
"""Drags a file from another application onto the window, the way a user does it under a
window manager: a real drag source, the X server's drag-and-drop protocol, the pointer driven
by xdotool. Checks what the source is told: a copy whatever it proposed, or nothing while the
window cannot take the drop; a source told to move would delete the user's file. A drop told
a copy reaches the batch, which names the file in its log as it stops at it (it is no PDF).

Run as: drop_from_another_app.py APP DRAG_SOURCE, on an X display and a session bus of its
own (xvfb-run, dbus-run-session), with openbox and xdotool installed.
"""

import os
import subprocess
import sys
import tempfile
import time

from desktop_session import (GIVE_UP_SECONDS, Quillmote, centre_of, end, logged,
                             start_window_manager, visible_window, xdotool)

APP, DRAG_SOURCE = sys.argv[1], sys.argv[2]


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
                app = Quillmote(APP, home, with_downloads, launched)
                try:
                    if not with_downloads:
                        time.sleep(1)
                    told = drag_onto(app.window, original, offered, proposed)
                    kept = os.path.exists(original)
                    taken = told != "told copy" or logged(app, original)
                finally:
                    end(app.process)
                verdict = "ok" if told == expected and kept and taken else "FAILED"
                reached = "" if taken else ", never reached the batch"
                print(f"{verdict}: {name}: {told}, original {'kept' if kept else 'gone'}{reached}")
                if verdict != "ok":
                    failures.append(name)
    finally:
        end(manager)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
