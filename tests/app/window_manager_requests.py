#!/usr/bin/python3
"""Asks openbox, as a pager or a shortcut does, to maximise the window, make it full screen
and minimise it: the card keeps its size and place and stays on screen each time.

Run as: window_manager_requests.py APP ASK_WINDOW_MANAGER, on an X display and a session bus
of its own (xvfb-run, dbus-run-session), with openbox and xdotool installed.
"""

import subprocess
import sys
import tempfile
import time

from desktop_session import GIVE_UP_SECONDS, Quillmote, end, start_window_manager, xdotool

APP, ASK = sys.argv[1], sys.argv[2]
# How long the window manager and the window get to settle after a request.
SETTLE_SECONDS = 1.5


def geometry(window):
    return dict(line.split("=", 1) for line in
                xdotool("getwindowgeometry", "--shell", window).split())


def shown(window):
    return "IsViewable" in subprocess.run(["xwininfo", "-id", window], capture_output=True,
                                          text=True).stdout


def normal_size(window):
    found = geometry(window)
    return (found["WIDTH"], found["HEIGHT"]) == ("440", "404")


REQUESTS = [
    ("maximise", lambda window: subprocess.run([ASK, window, "MAXIMIZED_VERT,MAXIMIZED_HORZ"],
                                               check=True)),
    ("full screen", lambda window: subprocess.run([ASK, window, "FULLSCREEN"], check=True)),
    ("minimise", lambda window: xdotool("windowminimize", window)),
]


def main():
    manager = start_window_manager()
    failures = []
    try:
        with tempfile.TemporaryDirectory() as home:
            app = Quillmote(APP, home)
            try:
                window = app.window
                deadline = time.monotonic() + GIVE_UP_SECONDS
                while not normal_size(window) and time.monotonic() < deadline:
                    time.sleep(0.1)
                for name, request in REQUESTS:
                    # Openbox lets the first state request after mapping pass unheeded: ask
                    # twice, as an insistent user would.
                    for _ in range(2):
                        request(window)
                        time.sleep(SETTLE_SECONDS)
                    kept = normal_size(window) and shown(window)
                    print(f"{'ok' if kept else 'FAILED'}: {name}: {geometry(window)}, "
                          f"{'shown' if shown(window) else 'hidden'}")
                    if not kept:
                        failures.append(name)
            finally:
                end(app.process)
    finally:
        end(manager)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
