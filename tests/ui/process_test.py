#!/usr/bin/env python3
"""Kavo as a process on a real X server: the built program is started on its own Xvfb with
openbox, left to hand over from its splash to the main window, and ended the way a user ends it:
by closing the main window through the window manager (with the Description window open or not)
or with Ctrl+Q in the main window or in the Description window. It must exit with status 0.
Every process started here is ended here."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

CASES = ("close", "close-with-description", "ctrl-q", "ctrl-q-in-description")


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

    def __init__(self, scratch):
        self.scratch = scratch
        self.processes = []

    def __enter__(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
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
        self.processes.append(subprocess.Popen(
            ["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for("openbox", lambda: self.run(["wmctrl", "-m"], check=False) is not None, 20)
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


def run_case(kavo, case, scratch):
    with Desktop(scratch) as desktop, open(os.path.join(scratch, "kavo.log"), "w") as log:
        program = desktop.start([kavo], log)
        # No key and no click: the splash's own timer hands over to the 500-wide main window.
        main = wait_for("the main window", lambda: desktop.window("^Kavo$", width=500), 15)
        if "description" in case:
            # The question mark sits at (409, 232) of the content area, below the menu bar.
            bar = desktop.height(main) - 480
            desktop.activate(main)
            desktop.run(["xdotool", "mousemove", "--window", str(main), "409", str(232 + bar),
                         "click", "1"])
            description = wait_for("the Description window",
                                   lambda: desktop.window("^Description"), 10)
        if case.startswith("close"):
            desktop.run(["wmctrl", "-i", "-c", hex(main)])
        else:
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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kavo", required=True, help="the built Kavo executable")
    parser.add_argument("--case", required=True, choices=CASES)
    args = parser.parse_args()
    for tool in ("Xvfb", "openbox", "xdotool", "wmctrl"):
        if not shutil.which(tool):
            print(f"{tool} is missing: run scripts/install-deps.sh test", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory(prefix="kavo-process-") as scratch:
        try:
            run_case(os.path.abspath(args.kavo), args.case, scratch)
        except Failure as failure:
            print(f"FAIL {args.case}: {failure}", file=sys.stderr)
            return 1
    print(f"PASS {args.case}: Kavo exited with status 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
