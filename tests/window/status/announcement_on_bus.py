#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does and checks that what a batch
comes to is announced there: an alert, named with the announcement, becoming showing.

Run as: announcement_on_bus.py EXPECTED PROGRAM NAME..., on a session bus of its own
(dbus-run-session), where PROGRAM runs a batch of the files NAME... and EXPECTED is the
announcement it must make.
"""

import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EXPECTED = sys.argv[1]
# Only a guard against a program that never announces; the test passes as soon as it does.
GIVE_UP_SECONDS = 30

heard = []


def on_showing(event):
    if event.detail1 != 1:
        return
    source = event.source
    try:
        role = source.get_role()
        heard.append((role, source.get_name(),
                      source.get_state_set().contains(Atspi.StateType.SHOWING)))
    except GLib.Error:
        # An object shown and gone again before it could be read (a row of the progress
        # that a busy machine let pass): not the announcement.
        return
    if role == Atspi.Role.ALERT:
        Atspi.event_quit()


def main():
    Atspi.init()
    listener = Atspi.EventListener.new(on_showing)
    # Registered before the program starts, so that its bridge knows of it from the outset.
    listener.register("object:state-changed:showing")

    program = subprocess.Popen(sys.argv[2:])

    def gave_up():
        Atspi.event_quit()
        return False

    def program_ended():
        if program.poll() is not None:
            Atspi.event_quit()
            return False
        return True

    GLib.timeout_add_seconds(GIVE_UP_SECONDS, gave_up)
    GLib.timeout_add(100, program_ended)
    Atspi.event_main()

    ended_early = program.poll() is not None
    if not ended_early:
        program.terminate()
        program.wait()
    listener.deregister("object:state-changed:showing")

    if ended_early:
        print(f"the program ended before announcing, with {program.returncode}")
        return 1
    print(f"heard: {heard}")
    if (Atspi.Role.ALERT, EXPECTED, True) not in heard:
        print(f"expected an alert named {EXPECTED!r} becoming showing")
        return 1
    return 0


sys.exit(main())
