"""What the tests that run the window application under a window manager share: the
application in a home of its own, openbox, and xdotool to find and drive windows. The caller
provides the X display and the session bus (xvfb-run, dbus-run-session).
"""

import os
import subprocess
import time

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
    """The application in a home of its own; with no Downloads folder, saving cannot start.
    Its log lines go to `log`."""

    def __init__(self, app, home, with_downloads=True, files=()):
        self.home = home
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        if with_downloads:
            os.makedirs(os.path.join(home, "Downloads"))
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local/share"),
                           XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        environment.pop("XDG_DOWNLOAD_DIR", None)
        # The batch's log lines, which name each file it takes, as far as it gets with it.
        environment["QT_LOGGING_RULES"] = "quillmote.batch=true"
        self.log = os.path.join(home, "quillmote.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen([app, *files], env=environment, stderr=log)
        self.window = visible_window("Quillmote")
        xdotool("windowmove", "--sync", self.window, "400", "100")


def logged(app, text):
    """Whether the application's log names `text` before the tests give up waiting."""
    deadline = time.monotonic() + GIVE_UP_SECONDS
    while time.monotonic() < deadline:
        with open(app.log) as log:
            if text in log.read():
                return True
        time.sleep(0.1)
    return False
