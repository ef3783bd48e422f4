#!/usr/bin/python3
"""Closes the windows with the keyboard alone, as a desktop user does, under openbox with
keys the X server types: Escape and Ctrl+W close the settings window, Ctrl+W closes the idle
main window and Ctrl+Q quits, and in both cases the idle application then ends by itself.

Run as: keys_close_windows.py APP, on an X display and a session bus of its own (xvfb-run,
dbus-run-session), with openbox and xdotool installed.
"""

import subprocess
import sys
import tempfile

from desktop_session import (GIVE_UP_SECONDS, Quillmote, end, start_window_manager, visible_window,
                             wait_for, xdotool)

APP = sys.argv[1]


def visible(name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                          capture_output=True, text=True).stdout.split()


def press(window, keys):
    xdotool("windowactivate", "--sync", window)
    xdotool("key", "--clearmodifiers", keys)


def open_settings(main):
    press(main, "ctrl+comma")
    return visible_window("Settings.*")


def settings_close_with(app, keys):
    settings = open_settings(app.window)
    press(settings, keys)
    wait_for(f"{keys} to close the settings window", lambda: not visible("^Settings"))


def main_window_ends_with(home, keys):
    app = Quillmote(APP, home)
    try:
        press(app.window, keys)
        code = app.process.wait(timeout=GIVE_UP_SECONDS)
    finally:
        end(app.process)
    if code != 0:
        raise SystemExit(f"{keys} on the idle window: the application ended with {code}")


def main():
    manager = start_window_manager()
    try:
        with tempfile.TemporaryDirectory() as home:
            app = Quillmote(APP, home)
            try:
                for keys in ("Escape", "ctrl+w"):
                    settings_close_with(app, keys)
                if app.process.poll() is not None:
                    raise SystemExit("closing the settings window ended the application")
            finally:
                end(app.process)
        for keys in ("ctrl+w", "ctrl+q"):
            with tempfile.TemporaryDirectory() as home:
                main_window_ends_with(home, keys)
    finally:
        end(manager)
    print("Escape and Ctrl+W close the settings window; Ctrl+W and Ctrl+Q end the idle application")


if __name__ == "__main__":
    main()
