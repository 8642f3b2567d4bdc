#!/usr/bin/env python3
"""Kavo as a process on a real X server: the built program is started on its own Xvfb with
openbox, left to hand over from its splash to the main window, and ended the way a user ends it:
by closing the main window through the window manager (with the Description window open or not)
or with Ctrl+Q in the main window or in the Description window. It must exit with status 0.
The windows' titles, as the window manager has them, are exactly their designs', and the splash
has none in any of the X properties a window list reads. Started without
a display, or with one that no server answers, Kavo says in one line that it needs one and how
to run it without one, and exits with status 1.

With --window-test, runs a Qt Test program of Kavo's windows on such a desktop instead (on Qt's
xcb platform, at the screen scale --scale gives) and passes its status on.
Every process started here is ended here."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

CASES = ("close", "close-with-description", "ctrl-q", "ctrl-q-in-description", "titles",
         "splash-untitled", "no-display", "no-display-server", "no-platform-plugin")


class Failure(Exception):
    pass


def wait_for(what, condition, timeout):
    """Polls condition() until it gives something true; returns that, or fails after timeout s."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise Failure(f"{what}: not within {timeout} s")


class Desktop:
    """Xvfb on a display it picks itself, with openbox managing its windows."""

    def __init__(self, scratch, screen="1024x768"):
        self.scratch = scratch
        self.screen = screen
        self.processes = []

    def __enter__(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.screen}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as report:
            number = report.readline().strip()
        if not number:
            raise Failure("Xvfb did not report its display")
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER",
                                 "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY")}
        self.env.update(DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", HOME=self.scratch,
                        XDG_RUNTIME_DIR=runtime)
        # On a machine busy with many suites at once, openbox has been seen to end before it
        # managed the display: it is started again, and its words kept in openbox.log.
        log = open(os.path.join(self.scratch, "openbox.log"), "w")
        self.processes.append(subprocess.Popen(
            ["openbox"], env=self.env, stdout=log, stderr=subprocess.STDOUT))

        def managed():
            if self.run(["wmctrl", "-m"], check=False) is not None:
                return True
            if self.processes[-1].poll() is not None:
                self.processes.append(subprocess.Popen(
                    ["openbox"], env=self.env, stdout=log, stderr=subprocess.STDOUT))
            return False

        wait_for("openbox", managed, 60)
        return self

    def __exit__(self, *_):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def start(self, command, log):
        process = subprocess.Popen(command, env=self.env, cwd=self.scratch, stdout=log,
                                   stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def run(self, command, check=True):
        """Runs an X tool; its output, or None when it failed and check is off."""
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=20)
        if done.returncode != 0:
            if check:
                raise Failure(f"{' '.join(command)}: {done.stderr.strip()}")
            return None
        return done.stdout

    def window(self, title, width=None):
        """The id of a mapped window whose whole title matches title, of that width if given."""
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", title], check=False)
        for wid in (found or "").split():
            shape = self.run(["xdotool", "getwindowgeometry", "--shell", wid], check=False)
            if shape and (width is None or f"WIDTH={width}\n" in shape):
                return int(wid)
        return None

    def height(self, wid):
        shape = self.run(["xdotool", "getwindowgeometry", "--shell", str(wid)])
        return int(re.search(r"^HEIGHT=(\d+)$", shape, re.M).group(1))

    def activate(self, wid):
        self.run(["xdotool", "windowactivate", "--sync", str(wid)])
        wait_for("window activation",
                 lambda: self.run(["xdotool", "getactivewindow"], check=False) == f"{wid}\n", 10)


def open_description(desktop, main):
    """Clicks the main window's question mark; the id of the Description window it opens."""
    # The question mark sits at (409, 232) of the content area, below the menu bar.
    bar = desktop.height(main) - 480
    desktop.activate(main)
    desktop.run(["xdotool", "mousemove", "--window", str(main), "409", str(232 + bar),
                 "click", "1"])
    return wait_for("the Description window", lambda: desktop.window("^Description"), 10)


def check_titles(desktop, main):
    """The titles the window manager shows are the designs' titles, with nothing added."""
    description = open_description(desktop, main)
    for wid, title in ((main, "Kavo"), (description, "Description")):
        shown = desktop.run(["xdotool", "getwindowname", str(wid)]).rstrip("\n")
        if shown != title:
            raise Failure(f"a window is titled {shown!r}, not {title!r}")


def check_splash_untitled(desktop, program):
    """The splash, while it shows, has no title: neither the old WM_NAME nor the _NET_WM_NAME
    that window lists read first. (What a window manager shows for an untitled window, in its
    own _NET_WM_VISIBLE_NAME, is the window manager's.)"""
    def splash():
        found = desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)],
                            check=False)
        for wid in (found or "").split():
            shape = desktop.run(["xdotool", "getwindowgeometry", "--shell", wid], check=False)
            if shape and "WIDTH=300\n" in shape:
                return int(wid)
        return None
    wid = wait_for("the splash", splash, 15)
    for name in ("WM_NAME", "_NET_WM_NAME"):
        shown = desktop.run(["xprop", "-id", str(wid), "-notype", name]).strip()
        # Absent, or present and empty (xprop shows an empty STRING as nothing, UTF-8 as "").
        if not shown.endswith("not found.") and shown.partition("=")[2].strip() not in ("", '""'):
            raise Failure(f"the splash has a title: {shown}")


def free_display():
    """A display number that no X server answers: none has its socket or its lock."""
    for number in range(200, 300):
        if not any(os.path.exists(path) for path in
                   (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise Failure("no free display number between 200 and 299")


def check_no_display(kavo, case, scratch):
    """Started without a display, Kavo says so in one line and exits with status 1. A platform
    that cannot be loaded is not a missing display: Qt's own words, which name the plugin, go
    out instead, and the status is 1 as well."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
    if case == "no-display-server":
        env["DISPLAY"] = free_display()
    if case == "no-platform-plugin":
        env["QT_QPA_PLATFORM"] = "kavo-no-such-platform"
    env.update(HOME=scratch, XDG_RUNTIME_DIR=scratch)
    try:
        done = subprocess.run([kavo], env=env, cwd=scratch, capture_output=True, text=True,
                              timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("Kavo was still running 30 s later") from None
    lines = done.stderr.splitlines()
    if case == "no-platform-plugin":
        if (done.returncode != 1 or "needs a graphical display" in done.stderr
                or '"kavo-no-such-platform"' not in done.stderr):
            raise Failure(f"status {done.returncode}, wanted 1; errors {done.stderr!r}, wanted "
                          "Qt's words naming the platform")
        return
    if done.returncode != 1 or done.stdout or len(lines) != 1:
        raise Failure(f"status {done.returncode}, wanted 1; output {done.stdout!r}, "
                      f"errors {done.stderr!r}, wanted one line")
    for part in ("needs a graphical display", f"xvfb-run -a {kavo}",
                 f"QT_QPA_PLATFORM=offscreen {kavo}"):
        if part not in lines[0]:
            raise Failure(f"the line does not say {part!r}: {lines[0]!r}")


def run_case(kavo, case, scratch):
    if case.startswith("no-"):
        check_no_display(kavo, case, scratch)
        return
    with Desktop(scratch) as desktop, open(os.path.join(scratch, "kavo.log"), "w") as log:
        program = desktop.start([kavo], log)
        if case == "splash-untitled":
            check_splash_untitled(desktop, program)
        # No key and no click: the splash's own timer hands over to the 500-wide main window.
        main = wait_for("the main window", lambda: desktop.window("^Kavo$", width=500), 15)
        if case == "titles":
            check_titles(desktop, main)
            desktop.run(["wmctrl", "-i", "-c", hex(main)])
        elif case == "splash-untitled":
            desktop.run(["wmctrl", "-i", "-c", hex(main)])
        elif "description" in case:
            description = open_description(desktop, main)
        if case.startswith("close"):
            desktop.run(["wmctrl", "-i", "-c", hex(main)])
        elif case not in ("titles", "splash-untitled"):
            desktop.activate(description if "description" in case else main)
            desktop.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
        try:
            status = program.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure("Kavo did not exit within 10 s") from None
        if status != 0:
            log.flush()
            with open(log.name) as text:
                raise Failure(f"Kavo exited with status {status}:\n{text.read()}")


def run_window_test(program, scale, screens, scratch):
    """Runs a window test program on the desktop; its exit status."""
    # Room for the main window whole at twice its size.
    with Desktop(scratch, screen="2048x1536") as desktop:
        env = dict(desktop.env, QT_SCALE_FACTOR=scale, LC_ALL="C.UTF-8")
        if screens:
            env["KAVO_SCREENS"] = screens
        try:
            return subprocess.run([program], env=env, cwd=scratch, timeout=240).returncode
        except subprocess.TimeoutExpired:
            raise Failure(f"{program} was still running 240 s later") from None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kavo", help="the built Kavo executable")
    parser.add_argument("--case", choices=CASES)
    parser.add_argument("--window-test", help="a window test program to run instead")
    parser.add_argument("--scale", default="1", help="QT_SCALE_FACTOR for --window-test")
    parser.add_argument("--screens", help="folder for --window-test's screenshots")
    args = parser.parse_args()
    if not args.window_test and not (args.kavo and args.case):
        parser.error("give --kavo and --case, or --window-test")
    for tool in ("Xvfb", "openbox", "xdotool", "wmctrl", "xprop"):
        if not shutil.which(tool):
            print(f"{tool} is missing: run scripts/install-deps.sh test", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory(prefix="kavo-process-") as scratch:
        try:
            if args.window_test:
                screens = os.path.abspath(args.screens) if args.screens else None
                return run_window_test(os.path.abspath(args.window_test), args.scale, screens,
                                       scratch)
            run_case(os.path.abspath(args.kavo), args.case, scratch)
        except Failure as failure:
            print(f"FAIL {args.case or args.window_test}: {failure}", file=sys.stderr)
            return 1
    status = 1 if args.case.startswith("no-") else 0
    print(f"PASS {args.case}: Kavo exited with status {status}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
