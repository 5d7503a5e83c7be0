#!/usr/bin/python3
"""Watches one X window from a client of its own and prints a line per
XDamage event of it: "<monotonic s> <server ms>", the moment the event came
(CLOCK_MONOTONIC, as time.monotonic() and the programs' monotonic clocks read
it) and the X server's timestamp. Each event is taken off the damage at once,
so each picture sent to the window (a frame) makes one event.

With --areas each line also gives the damaged area's bounding box and the
window's width: "<monotonic s> <server ms> <x> <y> <width> <height> <window width>".

Usage: damage_watch.py (--id WINDOW | --name TITLE) [--wait SECONDS] [--areas]
Ends at SIGTERM or SIGINT. Needs python3-xlib (scripts/install-deps.sh bench).
"""

import argparse
import signal
import sys
import time

from Xlib import X, display
from Xlib.ext import damage


def window_name(screen, window):
    """_NET_WM_NAME (UTF-8, as Chromium sets it), else WM_NAME."""
    name = window.get_full_property(screen.intern_atom("_NET_WM_NAME"), screen.intern_atom("UTF8_STRING"))
    if name is not None:
        value = name.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    name = window.get_wm_name()
    return name.decode("latin-1") if isinstance(name, bytes) else (name or "")


def find_by_name(screen, title):
    """The viewable window whose name is the title or begins with it."""
    pending = [screen.screen().root]
    while pending:
        window = pending.pop()
        try:
            if window_name(screen, window).startswith(title):
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable:
                    return window
            pending.extend(window.query_tree().children)
        except Exception:  # a window that went meanwhile
            continue
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--id", type=lambda text: int(text, 0))
    parser.add_argument("--name")
    parser.add_argument("--wait", type=float, default=30)
    parser.add_argument("--areas", action="store_true")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    screen = display.Display()
    if not screen.has_extension("DAMAGE"):
        sys.exit("the X server has no DAMAGE extension")
    screen.damage_query_version()
    deadline = time.monotonic() + args.wait
    window = None
    while window is None:
        window = screen.create_resource_object("window", args.id) if args.id else find_by_name(screen, args.name)
        if window is None:
            if time.monotonic() > deadline:
                sys.exit("no window %r" % args.name)
            time.sleep(0.2)
    # A bounding box per event where the areas are asked for (the non-empty level gives the whole window).
    watched = window.damage_create(damage.DamageReportBoundingBox if args.areas else damage.DamageReportNonEmpty)
    screen.flush()
    print("watching 0x%x" % window.id, flush=True)
    try:
        while True:
            event = screen.next_event()
            if event.type == screen.extension_event.DamageNotify:
                if args.areas:
                    area = event.area
                    print("%.6f %d %d %d %d %d %d" % (time.monotonic(), event.timestamp, area.x, area.y, area.width,
                                                      area.height, event.drawable_geometry.width), flush=True)
                else:
                    print("%.6f %d" % (time.monotonic(), event.timestamp), flush=True)
                screen.damage_subtract(watched, X.NONE, X.NONE)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
