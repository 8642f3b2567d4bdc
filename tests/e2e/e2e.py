#!/usr/bin/env python3
"""Kavo driven as a user drives it, on a real X server.

Starts its own Xvfb with openbox as the window manager and its own D-Bus session with the
accessibility bus, runs the built Kavo there, finds each control by its accessible name in
Kavo's accessibility tree (AT-SPI, as a screen reader finds it), drives it with real X key and
mouse events (xdotool) and the real clipboard (xclip), and reads every result the way a user
would: click into the field, select all, copy, look at the clipboard. A screenshot of each step
goes to the --out folder. Every wait is bounded and waits on something happening, the whole run
stops by itself, and every process the suite starts is ended when it finishes, fails or is
interrupted.

A scenario is a method of Suite taking a Kavo run k. The helpers it builds on:
  k.ready()                        the splash gone by itself, the main window alone and active
  k.control(name, window="Kavo")   a Box (screen x, y, w, h) of the control with that accessible
                                   name in the shown window of that name, menu bar left out
  k.labelled(label, window)        the control a LABELLED_BY relation names by label
  k.click(name), k.type_rows(name, rows), k.paste_into(name, text), k.read_field(name)
  k.choose(window, menu, item)     a menu command chosen with the mouse, by the items' names
  k.calculate(after), k.windows(), k.wait_windows(what, predicate, timeout), k.exit_status(s)

Python 3.11, its standard library, and Debian's python3-gi with gir1.2-atspi-2.0 (so the
system's own interpreter).
"""

import argparse
import collections
import ctypes
import math
import os
import re
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SPLASH_PERIOD = 4.0  # seconds the splash stays when nobody touches it

FIVE_F1 = [".996", ".007", ".982", ".449", "-.004"]
FIVE_F2 = [".981", ".015", ".963", ".524", "-.022"]
THIRTEEN_F1 = [
    "-.089", ".004", "-.090", ".090", ".801", ".809", ".901",
    ".591", ".919", ".164", ".077", "-.177", "-.061",
]
THIRTEEN_F2 = [
    ".248", ".089", "-.011", ".121", ".324", ".214", ".243",
    ".291", ".198", ".757", ".651", ".703", ".619",
]
FACTOR1_MESSAGE = "Please check the accuracy of your Factor 1 data"
# Two five-factor solutions of 15 variables for the Compare window: A as a spreadsheet copies it
# (Tab, a header, names); B as R prints it, a noisy copy of A with its factors in another order
# (B's F2 is A's E, F3 N, F4 O, F5 A, F1 C) and two of them reflected.
COMPARE_A = [
    ["Item", "E", "N", "O", "A", "C"],
    ["v1", ".71", ".05", "-.08", ".12", ".03"], ["v2", ".66", "-.11", ".10", ".02", ".09"],
    ["v3", ".59", ".02", ".14", "-.06", "-.04"], ["v4", ".04", ".74", ".01", "-.09", ".07"],
    ["v5", "-.07", ".69", ".06", ".11", "-.02"], ["v6", ".10", ".61", "-.12", ".05", ".13"],
    ["v7", ".02", ".08", ".72", ".04", "-.06"], ["v8", ".13", "-.03", ".65", "-.10", ".05"],
    ["v9", "-.05", ".12", ".58", ".07", ".11"], ["v10", ".08", "-.06", ".03", ".70", ".02"],
    ["v11", "-.02", ".09", "-.07", ".64", ".10"], ["v12", ".11", ".01", ".09", ".57", "-.08"],
    ["v13", ".06", ".04", "-.02", ".08", ".73"], ["v14", "-.09", "-.05", ".11", ".03", ".67"],
    ["v15", ".03", ".10", ".05", "-.04", ".60"],
]
COMPARE_B = [
    ["F1", "F2", "F3", "F4", "F5"],
    ["v1", ".02", "-.68", ".10", "-.06", ".14"], ["v2", ".12", "-.61", "-.02", ".08", ".05"],
    ["v3", "-.03", "-.63", ".04", ".17", "-.09"], ["v4", ".09", "-.01", "-.70", ".05", "-.12"],
    ["v5", "-.04", ".04", "-.66", ".02", ".13"], ["v6", ".15", "-.12", "-.57", "-.10", ".02"],
    ["v7", "-.08", ".05", "-.04", ".69", ".01"], ["v8", ".02", "-.15", ".06", ".60", "-.07"],
    ["v9", ".14", ".07", "-.10", ".62", ".04"], ["v10", ".05", "-.04", ".08", ".01", ".66"],
    ["v11", ".13", ".05", "-.12", "-.03", ".61"], ["v12", "-.05", "-.13", ".00", ".12", ".55"],
    ["v13", ".70", "-.02", "-.06", ".01", ".10"], ["v14", ".62", ".08", ".03", ".09", "-.01"],
    ["v15", ".57", "-.06", "-.08", ".04", "-.05"],
]
COMPARE = "Compare Solutions"
MANY = "Compare Many Solutions"
FACTOR2_MESSAGE = "Please check the accuracy of your Factor 2 data"

# Names of the main window's controls, as a screen reader announces them.
COUNT = "Number of variables"
FACTOR1 = "Factor 1 loadings"
FACTOR2 = "Factor 2 loadings"
RESULT = "Congruence coefficient"
HELP = "Help"


class Failure(Exception):
    """A check of a scenario did not hold."""


class SuiteTimeout(BaseException):
    """The whole suite ran out of time; not an Exception, so no scenario swallows it."""


_LIBC = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_suite():
    # Runs in each child before exec: should the suite itself be killed outright (a ctest
    # timeout sends SIGKILL), the kernel ends the child too instead of leaving it running.
    _LIBC.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


class Processes:
    """Every process the suite starts, each in a process group of its own."""

    def __init__(self):
        self._running = []

    def start(self, argv, env, log=None, **kwargs):
        out = open(log, "ab") if log else subprocess.DEVNULL
        try:
            proc = subprocess.Popen(
                argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                stderr=subprocess.STDOUT, start_new_session=True,
                preexec_fn=_die_with_suite, **kwargs)
        finally:
            if log:
                out.close()
        self._running.append(proc)
        return proc

    def stop(self, proc, grace=3.0):
        """Ends proc's process group: TERM, then KILL after grace seconds. Returns its status."""
        if proc.poll() is None:
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(proc.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    proc.wait(grace)
                    break
                except subprocess.TimeoutExpired:
                    continue
        if proc in self._running:
            self._running.remove(proc)
        return proc.poll()

    def stop_all(self):
        for proc in reversed(list(self._running)):
            try:
                self.stop(proc)
            except Exception as e:  # keep ending the others
                print(f"cleanup: could not end {proc.args[0]}: {e}", file=sys.stderr)


def wait_for(what, probe, timeout, interval=0.05):
    """Polls probe until it yields a true value, which it returns; Failure after timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"{what}: not within {timeout:g} s")
        time.sleep(interval)


class Box(collections.namedtuple("Box", "x y w h")):
    """A rectangle on the screen, in pixels from the screen's top-left corner."""

    def contains(self, px, py):
        return self.x <= px < self.x + self.w and self.y <= py < self.y + self.h

    def inside(self, other):
        return (other.x <= self.x and other.y <= self.y and self.x + self.w <= other.x + other.w
                and self.y + self.h <= other.y + other.h)

    def centre(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def __repr__(self):
        return f"{self.w}x{self.h}+{self.x}+{self.y}"


class Window:
    """A snapshot of one X window: id, absolute position of its client area, size, flags."""

    def __init__(self, wid, x, y, w, h, viewable, override):
        self.id, self.x, self.y, self.w, self.h = wid, x, y, w, h
        self.viewable, self.override = viewable, override
        self.box = Box(x, y, w, h)

    def contains(self, px, py):
        return self.box.contains(px, py)

    def __repr__(self):
        return f"0x{self.id:x} {self.box!r}"


class Accessibility:
    """Kavo's accessibility tree as an assistive tool reads it: AT-SPI over the accessibility bus
    of the suite's own D-Bus session. Every call answers None (or nothing) where the tree changed
    under it, a window closing mid-way; callers poll."""

    def __init__(self, env):
        # libatspi finds the accessibility bus through the session bus of its environment.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR"):
            os.environ[name] = env[name]
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi, GLib
        except (ImportError, ValueError) as e:
            raise Failure(f"no AT-SPI for this Python ({e}): the suite needs the system's "
                          f"python3 with python3-gi and gir1.2-atspi-2.0")
        self.atspi, self.error = Atspi, GLib.Error
        self.role = Atspi.Role
        # Asking once starts the accessibility bus and its registry, before any Kavo starts.
        wait_for("the accessibility bus", lambda: self.atspi.get_desktop(0) is not None, 10)

    def _call(self, f, *args):
        try:
            return f(*args)
        except self.error:
            return None

    def application(self, pid):
        desktop = self._call(self.atspi.get_desktop, 0)
        for i in range(self._call(desktop.get_child_count) or 0):
            app = self._call(desktop.get_child_at_index, i)
            if app is not None and self._call(app.get_process_id) == pid:
                return app
        return None

    def children(self, node):
        found = []
        for i in range(self._call(node.get_child_count) or 0):
            child = self._call(node.get_child_at_index, i)
            if child is not None:
                found.append(child)
        return found

    def name(self, node):
        return self._call(node.get_name)

    def role_of(self, node):
        return self._call(node.get_role)

    def showing(self, node):
        states = self._call(node.get_state_set)
        return states is not None and states.contains(self.atspi.StateType.SHOWING)

    def focused(self, node):
        states = self._call(node.get_state_set)
        return states is not None and states.contains(self.atspi.StateType.FOCUSED)

    def box(self, node):
        """Where the object is on the screen; None while it is not shown."""
        e = self._call(node.get_extents, self.atspi.CoordType.SCREEN)
        if e is None or e.width <= 0 or e.height <= 0 or not self.showing(node):
            return None
        return Box(e.x, e.y, e.width, e.height)

    def text(self, node):
        return self._call(self.atspi.Text.get_text, node, 0, -1)

    def windows(self, pid, roles):
        """The shown top-level windows of process pid whose role is among roles."""
        app = self.application(pid)
        if app is None:
            return []
        return [w for w in self.children(app) if self.role_of(w) in roles and self.showing(w)]

    def find(self, root, name, roles=None, menus=False):
        """Every object below root named name (of one of roles, when given), in tree order.
        The menu bar and its menus are left out unless menus is true."""
        found = []
        for child in self.children(root):
            role = self.role_of(child)
            if role == self.role.MENU_BAR and not menus:
                continue
            if self.name(child) == name and (roles is None or role in roles):
                found.append(child)
            found.extend(self.find(child, name, roles, menus))
        return found

    def labelled_by(self, root, label):
        """Every object below root that a screen reader names by an object named label: one its
        LABELLED_BY relation points to."""
        found = []
        for child in self.children(root):
            for relation in self._call(child.get_relation_set) or []:
                if (relation.get_relation_type() == self.atspi.RelationType.LABELLED_BY
                        and any(self.name(relation.get_target(i)) == label
                                for i in range(relation.get_n_targets()))):
                    found.append(child)
                    break
            found.extend(self.labelled_by(child, label))
        return found


class Desktop:
    """Xvfb with openbox and a D-Bus session with the accessibility bus; the X tools that look
    at the screen and drive it, and the accessibility tree that names what is on it."""

    def __init__(self, procs, tmp, out):
        self.procs, self.tmp, self.out = procs, tmp, out
        self.env = None
        self.a11y = None
        self.shots = 0

    def _report_line(self, argv, env, log, what):
        """Starts a server that writes one line about itself (its display, its address) to the
        file descriptor named by the "{fd}" of argv; returns that line."""
        read_end, write_end = os.pipe()
        try:
            self.procs.start([a.replace("{fd}", str(write_end)) for a in argv], env=env,
                             log=os.path.join(self.out, log), pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            line = b""
            deadline = time.monotonic() + 20
            while not line.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise Failure(f"{argv[0]} did not report its {what} within 20 s")
                chunk = os.read(read_end, 256)
                if not chunk:
                    raise Failure(f"{argv[0]} ended before reporting its {what}")
                line += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        return line.decode().strip()

    def start(self):
        auth = os.path.join(self.tmp, "Xauthority")
        cookie = secrets.token_hex(16)
        # The server accepts every cookie in its file; the client looks one up by display,
        # which is known only once the server has chosen it.
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
        self._run(["xauth", "-f", auth, "add", ":0", ".", cookie], env=base)
        display = ":" + self._report_line(
            ["Xvfb", "-displayfd", "{fd}", "-auth", auth, "-screen", "0", "1280x1024x24",
             "-dpi", "96", "-nolisten", "tcp", "-noreset"], base, "xvfb.log", "display")
        self._run(["xauth", "-f", auth, "add", display, ".", cookie], env=base)

        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = dict(base, DISPLAY=display, XAUTHORITY=auth, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb")
        # Nothing of the caller's session may change how Kavo looks or where it draws.
        for name in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                     "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "QT_ACCESSIBILITY",
                     "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                     "QT_ENABLE_HIGHDPI_SCALING", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE",
                     "QT_FONT_DPI", "QT_DEBUG_PLUGINS"):
            env.pop(name, None)
        # A session bus of the suite's own; the accessibility bus starts on it when first asked
        # for, and Kavo offers its accessibility tree there as it does to a screen reader.
        env["DBUS_SESSION_BUS_ADDRESS"] = self._report_line(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"], env,
            "dbus.log", "address")
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env = env
        self.display = display
        wait_for("the X server answering", lambda: self._ok(["xprop", "-root", "-len", "1"]), 10)
        self.procs.start(["openbox", "--sm-disable"], env=env,
                         log=os.path.join(self.out, "openbox.log"))
        wait_for("openbox managing the screen",
                 lambda: "window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                  check=False), 15)
        self.a11y = Accessibility(env)

    # Running tools.

    def _run(self, argv, env=None, timeout=10, check=True):
        try:
            r = subprocess.run(argv, env=env or self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{argv[0]} did not finish within {timeout} s: {argv}")
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r

    def _ok(self, argv):
        return self._run(argv, check=False).returncode == 0

    def tool(self, *argv, check=True, timeout=10):
        """The output of an X tool; Failure when it fails, unless check is false."""
        return self._run(list(argv), check=check, timeout=timeout).stdout.decode(errors="replace")

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out, f"{self.shots:02d}-{name}.png")
        self._run(["import", "-window", "root", path], timeout=20, check=False)

    def window_pixels(self, wid):
        """The client area of a window as raw RGB bytes, or None when it cannot be read."""
        r = self._run(["import", "-window", str(wid), "-depth", "8", "rgb:-"], timeout=20,
                      check=False)
        return r.stdout if r.returncode == 0 and r.stdout else None

    # Looking at windows.

    def window(self, wid):
        """A fresh snapshot of window wid, or None when it is gone."""
        r = self._run(["xwininfo", "-id", str(wid)], check=False)
        if r.returncode != 0:
            return None
        text = r.stdout.decode(errors="replace")
        field = lambda label: re.search(rf"^\s*{label}:\s*(.*)$", text, re.M).group(1).strip()
        try:
            return Window(wid, int(field("Absolute upper-left X")),
                          int(field("Absolute upper-left Y")), int(field("Width")),
                          int(field("Height")), field("Map State") == "IsViewable",
                          field("Override Redirect State") == "yes")
        except AttributeError:
            return None

    def _viewable(self, pid, override):
        """The viewable windows of process pid, sorted by id: the top-level ones, or with
        override the popup menus. None when the window tree changed under the search (a
        window vanished mid-way); callers poll."""
        r = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
        if b"Bad" in r.stderr:  # an X error about a window that is gone
            return None
        found = []
        for wid in (int(s) for s in r.stdout.split()):
            w = self.window(wid)
            if w is None:
                return None
            if w.viewable and w.override == override:
                found.append(w)
        return sorted(found, key=lambda w: w.id)

    def visible_windows(self, pid):
        return self._viewable(pid, override=False)

    def popups(self, pid):
        return self._viewable(pid, override=True) or []

    def wm_name(self, wid):
        """WM_NAME of the window: its text, "" when set empty, None when not set."""
        text = self.tool("xprop", "-id", str(wid), "WM_NAME", check=False)
        m = re.search(r'WM_NAME\([A-Z0-9_]+\) = "(.*)"\s*$', text)
        if m:
            return m.group(1)
        if re.search(r"WM_NAME\([A-Z0-9_]+\) =\s*$", text):
            return ""
        return None

    def active(self):
        text = self.tool("xdotool", "getactivewindow", check=False).strip()
        return int(text) if text.isdigit() else None

    # Driving.

    def move(self, x, y):
        self.tool("xdotool", "mousemove", str(x), str(y))
        wait_for(f"the pointer at {x},{y}",
                 lambda: f"x:{x} y:{y} " in self.tool("xdotool", "getmouselocation"), 3)

    def click(self, x, y):
        self.move(x, y)
        self.tool("xdotool", "click", "1")

    def key(self, *names):
        self.tool("xdotool", "key", "--delay", "40", *names)

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "40", "--", text)


class Clipboard:
    """The real CLIPBOARD selection: offered by an xclip of ours, read with xclip -o."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.server = None
        self.count = 0

    def offer(self, text):
        """Makes text (UTF-8, line ends kept) the clipboard content, served by xclip."""
        self.withdraw()
        self.count += 1
        data = os.path.join(self.desktop.tmp, f"clip{self.count}.txt")
        self.log = os.path.join(self.desktop.tmp, f"clip{self.count}.log")
        with open(data, "wb") as f:
            f.write(text.encode("utf-8"))
        # -verbose keeps xclip in the foreground (ours to end) and reports each request served.
        self.server = self.desktop.procs.start(
            ["xclip", "-verbose", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", data],
            env=self.desktop.env, log=self.log)
        wait_for("xclip owning the clipboard", lambda: self.served() >= 0, 5)

    def served(self):
        """How many data requests the current xclip has answered; -1 before it is ready."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                log = f.read()
        except FileNotFoundError:
            return -1
        return len(re.findall(r"Waiting for selection request number", log)) - 1

    def withdraw(self):
        if self.server is not None:
            self.desktop.procs.stop(self.server)
            self.server = None

    def read(self):
        r = self.desktop._run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                              check=False, timeout=5)
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else None


def lines(text):
    """Text with every line end (CR LF, CR, LF, as a copy may carry them) turned into LF."""
    return text.replace("\r\n", "\n").replace("\r", "\n") if text is not None else None


def echo_block(values):
    # Kavo echoes each value as the shortest text of 15 significant digits, like %.15g.
    return "\n\nData as read\n" + "".join(f"{float(v):.15g}\n" for v in values)


# Small dense matrices as lists of rows, for checking the oblique rotation.

def transpose(m):
    return [list(column) for column in zip(*m)]


def product(a, b):
    return [[sum(x * y for x, y in zip(row, column)) for column in zip(*b)] for row in a]


def difference(a, b):
    return [[x - y for x, y in zip(p, q)] for p, q in zip(a, b)]


def norm(m):
    return math.sqrt(sum(v * v for row in m for v in row))


def inverse(m):
    """m^-1 by Gauss-Jordan elimination with partial pivoting."""
    n = len(m)
    rows = [list(row) + [float(i == j) for j in range(n)] for i, row in enumerate(m)]
    for j in range(n):
        pivot = max(range(j, n), key=lambda i: abs(rows[i][j]))
        expect(abs(rows[pivot][j]) > 1e-12, f"a singular matrix: {m}")
        rows[j], rows[pivot] = rows[pivot], rows[j]
        rows[j] = [v / rows[j][j] for v in rows[j]]
        for i in range(n):
            if i != j:
                rows[i] = [v - rows[i][j] * w for v, w in zip(rows[i], rows[j])]
    return [row[n:] for row in rows]


def oblique_criterion(t, a, b):
    """f(T) = ||B (T')^-1 - A||^2 and its gradient in T. With M = (T')^-1, dM = -M dT' M, so
    df = tr(H' dM) with H = 2 B'(B M - A), which is <-M H' M, dT>."""
    m = inverse(transpose(t))
    residual = difference(product(b, m), a)
    h = [[2 * v for v in row] for row in product(transpose(b), residual)]
    gradient = [[-v for v in row] for row in product(product(m, transpose(h)), m)]
    return sum(v * v for row in residual for v in row), gradient


def check_oblique_gradient(t, a, b, step=1e-6):
    """The gradient of oblique_criterion against central differences of f, entry by entry."""
    def f_moved(i, j, by):
        return oblique_criterion([[v + by * (p == i and q == j) for q, v in enumerate(row)]
                                  for p, row in enumerate(t)], a, b)[0]

    _, gradient = oblique_criterion(t, a, b)
    for i, j in ((i, j) for i in range(len(t)) for j in range(len(t[0]))):
        slope = (f_moved(i, j, step) - f_moved(i, j, -step)) / (2 * step)
        expect(abs(slope - gradient[i][j]) < 1e-7,
               f"the oblique criterion's gradient at T[{i}][{j}] is {gradient[i][j]!r}, its "
               f"central difference {slope!r}: the suite's own formula is wrong")
    return gradient


class Kavo:
    """One run of the Kavo executable on the suite's desktop."""

    def __init__(self, suite, label):
        self.suite, self.d, self.a11y = suite, suite.desktop, suite.desktop.a11y
        self.started = time.monotonic()
        self.proc = suite.procs.start([suite.kavo], env=self.d.env,
                                      log=os.path.join(suite.out, f"kavo-{label}.log"),
                                      cwd=self.d.tmp)
        self.pid = self.proc.pid
        self.main = None

    # Kavo's windows on the X server.

    def windows(self):
        return self.d.visible_windows(self.pid)

    def _alive(self, what):
        if self.proc.poll() is not None:
            raise Failure(f"Kavo ended (status {self.proc.returncode}) while waiting for {what}")

    def wait_windows(self, what, predicate, timeout):
        """Polls Kavo's visible windows until predicate(windows) holds; returns the windows."""
        def probe():
            self._alive(what)
            ws = self.windows()
            return ws if ws is not None and predicate(ws) else None
        return wait_for(what, probe, timeout)

    def wait_splash(self):
        return self.wait_windows("the splash", lambda ws: len(ws) >= 1, 15)

    def is_main(self, w):
        return self.d.wm_name(w.id) == "Kavo" and w.box == self.window_box("Kavo")

    def wait_main(self, timeout=SPLASH_PERIOD + 8):
        """Waits for the main window, alone on the screen and active; returns it."""
        ws = self.wait_windows("the main window alone on the screen",
                               lambda ws: len(ws) == 1 and self.is_main(ws[0]), timeout)
        self.main = ws[0]
        wait_for("the main window active", lambda: self.d.active() == self.main.id, 5)
        return self.main

    def ready(self):
        """Starts as a user meets Kavo: the splash goes by itself (so that its timer cannot
        bring the main window forward later in the scenario), then the main window."""
        self.wait_splash()
        return self.wait_main()

    def others(self, known):
        ws = self.windows()
        return None if ws is None else [w for w in ws if w.id not in known]

    # Kavo's windows and controls in its accessibility tree.

    def window_node(self, name, roles):
        found = [w for w in self.a11y.windows(self.pid, roles) if self.a11y.name(w) == name]
        return found[0] if len(found) == 1 else None

    def window_box(self, name, role=None):
        """Where the shown window of that accessible name is; None when none is shown."""
        node = self.window_node(name, (role or self.a11y.role.FRAME,))
        return self.a11y.box(node) if node is not None else None

    def _shown(self, what, window, search, timeout):
        """The one shown object that search(window's node) lists; waits for it to show."""
        def probe():
            self._alive(what)
            top = self.window_node(window, (self.a11y.role.FRAME,))
            if top is None:
                return None
            found = [n for n in search(top) if self.a11y.box(n)]
            if len(found) > 1:
                raise Failure(f"{len(found)} objects: {what}")
            return found[0] if found else None
        return wait_for(what, probe, timeout)

    def _node(self, name, window, roles=None, menus=False, timeout=5):
        """The one shown object of that name in the window; waits for it to show."""
        return self._shown(f"{name!r} shown in the {window!r} window", window,
                           lambda top: self.a11y.find(top, name, roles, menus), timeout)

    def labelled(self, label, window="Kavo", timeout=5):
        """The one shown control named by the object named label, as a screen reader names a
        control whose own name is its value (a pop-up menu's is its choice)."""
        return self._shown(f"a control with a LABELLED_BY relation to {label!r} shown in the "
                           f"{window!r} window", window,
                           lambda top: self.a11y.labelled_by(top, label), timeout)

    def control(self, name, window="Kavo", timeout=5):
        """Screen geometry of the control of that accessible name in the window (its menu bar
        left out), once it is shown."""
        node = self._node(name, window, timeout=timeout)
        return wait_for(f"the geometry of {name!r}", lambda: self.a11y.box(node), timeout)

    def text(self, name, window="Kavo"):
        """A field's text as the accessibility tree reports it (not how a user reads it: that is
        read_field; this only tells when Kavo has written a field)."""
        return self.a11y.text(self._node(name, window))

    def message_boxes(self):
        """The texts of the message boxes shown, each as the list of its labels' texts."""
        role = self.a11y.role
        boxes = self.a11y.windows(self.pid, (role.ALERT, role.DIALOG))
        return [[self.a11y.name(n) for n in self.a11y.children(b)
                 if self.a11y.role_of(n) == role.LABEL] for b in boxes]

    # Driving the controls.

    def click(self, name, window="Kavo"):
        self.d.click(*self.control(name, window).centre())

    def read_field(self, name):
        """The text of a field as a user copies it: click, Ctrl+A, Ctrl+C, the clipboard. An
        empty field copies nothing: the clipboard then keeps what the suite put there. Tab
        comes last, and once the focus has left the field the copy is known to be done; the
        field then gets the focus back with a click."""
        clip = self.suite.clipboard
        sentinel = f"<nothing copied {clip.count + 1}>"
        clip.offer(sentinel)
        node = self._node(name, "Kavo")
        self.click(name)
        wait_for(f"the focus in {name!r}", lambda: self.a11y.focused(node), 3)
        self.d.key("ctrl+a", "ctrl+c", "Tab")
        wait_for(f"the focus leaving {name!r}", lambda: not self.a11y.focused(node), 3)
        text = clip.read()
        self.click(name)
        return "" if text == sentinel else lines(text)

    def paste_into(self, name, text, window="Kavo", replace=False):
        """Puts text on the clipboard and pastes it into a field with Ctrl+V, over all the field
        holds when replace is true (Ctrl+A first)."""
        clip = self.suite.clipboard
        clip.offer(text)
        self.click(name, window)
        self.d.key(*(("ctrl+a", "ctrl+v") if replace else ("ctrl+v",)))
        # Another clipboard owner must not step in before Kavo has taken the data.
        wait_for("Kavo fetching the clipboard", lambda: clip.served() >= 1, 5)

    def type_rows(self, name, rows, final_return=True):
        self.click(name)
        for i, row in enumerate(rows):
            self.d.type(row)
            if final_return or i + 1 < len(rows):
                self.d.key("Return")

    def calculate(self, after):
        """Presses Calculate on a form whose result field is empty and waits until the result is
        written; a message box on the way fails. Calculate shows its messages before it writes
        a field, so once the result is there no box can follow."""
        wait_for(f"{after}: the result field empty", lambda: self.text(RESULT) == "", 3)
        self.click("Calculate")

        def probe():
            extra = self.others({self.main.id})
            if extra:
                self.d.shot(f"{after}-unexpected-box")
                raise Failure(f"unexpected window after {after}: {extra} {self.message_boxes()}")
            return self.text(RESULT)
        wait_for(f"{after}: the result written", probe, 5)

    def choose(self, window, menu, item):
        """Chooses menu > item in the menu bar of the window of that accessible name, with the
        mouse: a click on the menu's title, then on the item. Returns how many items the menu
        shows."""
        role = self.a11y.role
        title = self._node(menu, window, (role.MENU_ITEM,), menus=True)
        self.d.click(*self.a11y.box(title).centre())
        wait_for(f"the {menu} menu open", lambda: self.d.popups(self.pid), 3)
        self.d.shot(f"menu-{menu}-{item}")
        entries = [n for popup in self.a11y.children(title)
                   for n in self.a11y.children(popup) if self.a11y.role_of(n) == role.MENU_ITEM]
        chosen = [n for n in entries if self.a11y.name(n) == item]
        expect(len(chosen) == 1, f"the {menu} menu has {len(chosen)} items named {item!r}")
        box = wait_for(f"{menu} > {item} shown", lambda: self.a11y.box(chosen[0]), 3)
        self.d.click(*box.centre())
        wait_for(f"the {menu} menu closed", lambda: not self.d.popups(self.pid), 3)
        return len(entries)

    def exit_status(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"Kavo still running {timeout:g} s later")

    def stop(self):
        self.suite.procs.stop(self.proc)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(got, wanted, what):
    if got != wanted:
        raise Failure(f"{what}: got {got!r}, wanted {wanted!r}")


class Suite:
    """The desktop, the clipboard and the scenarios, each scenario on a fresh Kavo."""

    def __init__(self, kavo, out, tmp):
        self.kavo, self.out, self.tmp = kavo, out, tmp
        self.procs = Processes()
        self.desktop = Desktop(self.procs, tmp, out)
        self.clipboard = Clipboard(self.desktop)

    # 1. Start-up.

    SPLASH_CONTROLS = ("Trellic", "Kavo", "Rights notice")

    def _check_splash(self, k, splash):
        """The splash on the X server is the About window of Kavo's accessibility tree, with its
        title, picture and rights notice inside it; returns the controls' boxes."""
        about = wait_for("the About window in the accessibility tree",
                         lambda: k.window_box("About Kavo"), 5)
        expect_equal(splash.box, about, "the splash on the screen and in the accessibility tree")
        boxes = [k.control(name, window="About Kavo") for name in self.SPLASH_CONTROLS]
        for name, box in zip(self.SPLASH_CONTROLS, boxes):
            expect(box.inside(about), f"the splash's {name!r} at {box} lies outside it, {about}")
        return boxes

    def _check_main_parts(self, k, main):
        """The main window is its menu bar over its content, and nothing else."""
        role = k.a11y.role
        frame = k.window_node("Kavo", (role.FRAME,))
        expect(frame is not None, "no main window in the accessibility tree")
        parts = {k.a11y.role_of(n): k.a11y.box(n) for n in k.a11y.children(frame)}
        bar, content = parts.get(role.MENU_BAR), parts.get(role.FILLER)
        expect(bar and content and bar.y == main.y and content.y == bar.y + bar.h
               and bar.h + content.h == main.h and bar.w == content.w == main.w,
               f"main window {main}: not its menu bar {bar} over its content {content}")

    def start_timer(self, k):
        d = k.d
        ws = k.wait_splash()
        d.shot("start-splash")
        expect(len(ws) == 1, f"{len(ws)} Kavo windows at start, wanted the splash alone: {ws}")
        splash = ws[0]
        self._check_splash(k, splash)
        expect_equal(d.wm_name(splash.id), "", "splash WM_NAME")
        # Until the hand-over the splash stays alone; then the main window alone.
        k.wait_windows("the splash handing over", lambda ws: [w.id for w in ws] != [splash.id],
                       SPLASH_PERIOD + 3)
        main = k.wait_main(3)
        handed_over = time.monotonic() - k.started
        d.shot("start-main")
        expect(SPLASH_PERIOD - 0.5 <= handed_over <= SPLASH_PERIOD + 2.5,
               f"hand-over {handed_over:.1f} s after start, wanted about {SPLASH_PERIOD:g} s")
        expect(splash.w < main.w and splash.h < main.h, f"splash {splash} not within {main}")
        self._check_main_parts(k, main)
        return (f"splash {splash.w}x{splash.h} untitled, main {main.w}x{main.h} after "
                f"{handed_over:.1f} s")

    def _dismiss(self, k, how):
        d = k.d
        splash = k.wait_splash()[0]
        controls = self._check_splash(k, splash)
        wait_for("the splash active", lambda: d.active() == splash.id, 3)
        d.shot(f"start-{how}-splash")
        pressed = time.monotonic()
        if how == "key":
            d.key("x")
        else:
            # The spot of the background nearest the middle, a few pixels clear of every control.
            def clear(x, y):
                return not any(Box(b.x - 4, b.y - 4, b.w + 8, b.h + 8).contains(x, y)
                               for b in controls)
            cx, cy = splash.box.centre()
            spots = [(x, y) for y in range(splash.y + 4, splash.y + splash.h - 4)
                     for x in range(splash.x + 4, splash.x + splash.w - 4) if clear(x, y)]
            expect(spots, "no background left to click on the splash")
            d.click(*min(spots, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2))
        main = k.wait_main(3)
        took = time.monotonic() - pressed
        since_start = time.monotonic() - k.started
        d.shot(f"start-{how}-main")
        expect(took < 1.5, f"main window {took:.2f} s after the {how}, wanted at once")
        expect(since_start < SPLASH_PERIOD - 0.5,
               f"hand-over only {since_start:.1f} s after start: the timer may have done it")
        return main, took

    def start_key(self, k):
        main, took = self._dismiss(k, "key")
        # The splash timer still fires at 4 s: it brings the main window back in front of the
        # window the user went to, and the splash stays hidden.
        k.click(HELP)
        desc = self._description(k, {main.id})
        wait_for("the Description window active", lambda: k.d.active() == desc.id, 3)
        expect(time.monotonic() - k.started < SPLASH_PERIOD - 0.3,
               "the Description window came too late to see the splash timer fire")
        wait_for("the splash timer bringing the main window to the front",
                 lambda: k.d.active() == main.id,
                 SPLASH_PERIOD + 3 - (time.monotonic() - k.started))
        fired = time.monotonic() - k.started
        k.d.shot("start-key-timer")
        ws = k.wait_windows("Kavo's windows", lambda ws: True, 5)
        expect([w.id for w in ws] == sorted([main.id, desc.id]), f"after the splash timer: {ws}")
        expect(k.window_box("About Kavo") is None, "the splash shows again after its timer")
        return (f"main window {took:.2f} s after a key; the timer brought it to the front at "
                f"{fired:.1f} s, splash hidden")

    def start_click(self, k):
        _, took = self._dismiss(k, "click")
        return f"main window {took:.2f} s after a click"

    # 2. The count field.

    def count_field(self, k):
        k.ready()
        junk = ["a", "minus", "period", "space"]
        k.click(COUNT)
        k.d.key(*junk)
        expect_equal(k.read_field(COUNT), "", "count field after a - . space")
        k.d.key("1", *junk)
        expect_equal(k.read_field(COUNT), "1", "count field after 1 a - . space")
        k.click(COUNT)
        k.d.key("End", "2", "3")
        got = k.read_field(COUNT)
        k.d.shot("count-field")
        expect_equal(got, "12", "count field after 2 3")
        return "a - . space swallowed; 1 2 3 gives 12"

    # 3. The two worked examples.

    def _check_columns(self, k, typed1, typed2, rows1, rows2, name):
        for field, typed, rows, label in ((FACTOR1, typed1, rows1, "Factor 1"),
                                          (FACTOR2, typed2, rows2, "Factor 2")):
            got = k.read_field(field)
            wanted = typed + echo_block(rows)
            expect(got.endswith(echo_block(rows)),
                   f"{name} {label} column does not end with its echo: {got!r}")
            expect_equal(got, wanted, f"{name} {label} column")

    def examples(self, k):
        k.ready()
        d = k.d
        k.click(COUNT)
        d.type("5")
        k.type_rows(FACTOR1, FIVE_F1)
        k.type_rows(FACTOR2, FIVE_F2)
        d.shot("five-typed")
        k.calculate("five-calculate")
        d.shot("five-result")
        expect_equal(k.read_field(RESULT), "+ .9985", "five-variable result")
        self._check_columns(k, "\n".join(FIVE_F1) + "\n", "\n".join(FIVE_F2) + "\n",
                            FIVE_F1, FIVE_F2, "five-variable")

        k.click("Clear")
        for field, label in ((COUNT, "count"), (FACTOR1, "Factor 1"), (FACTOR2, "Factor 2"),
                             (RESULT, "result")):
            expect_equal(k.read_field(field), "", f"{label} field after Clear")
        k.click(COUNT)
        d.type("13")
        # As a spreadsheet puts a column on the clipboard: CR LF after every cell.
        pasted1 = "".join(v + "\r\n" for v in THIRTEEN_F1)
        pasted2 = "".join(v + "\r\n" for v in THIRTEEN_F2)
        k.paste_into(FACTOR1, pasted1)
        k.paste_into(FACTOR2, pasted2)
        self.clipboard.withdraw()
        d.shot("thirteen-pasted")
        k.calculate("thirteen-calculate")
        d.shot("thirteen-result")
        expect_equal(k.read_field(RESULT), "+ .3613", "thirteen-variable result")
        self._check_columns(k, lines(pasted1), lines(pasted2), THIRTEEN_F1, THIRTEEN_F2,
                            "thirteen-variable")
        return "typed 5 rows: + .9985; pasted 13 CR LF rows: + .3613; both columns echoed"

    # 4. Several messages in turn.

    def _calculate_boxes(self, k, name, f1, f2):
        """Clears, enters N 2 and the two columns, presses Calculate, and answers each message
        box with Return. Returns the boxes' pixels and their texts, in the order they came."""
        d = k.d
        k.click("Clear")
        k.click(COUNT)
        d.type("2")
        k.type_rows(FACTOR1, f1, final_return=False)
        k.type_rows(FACTOR2, f2, final_return=False)
        wait_for(f"{name}: the result field cleared", lambda: k.text(RESULT) == "", 3)
        k.click("Calculate")
        boxes, texts, seen = [], [], {k.main.id}

        # Calculate writes the result once the last of its boxes is gone: until then each
        # dismissed box is followed by the next.
        def next_box_or_result():
            ws = k.windows()
            if ws is not None and any(w.id not in seen for w in ws):
                return ws
            return "result" if k.text(RESULT) else None

        while True:
            new = wait_for(f"{name}: message box {len(boxes) + 1} or the result",
                           next_box_or_result, 5)
            if new == "result":
                break
            fresh = [w for w in new if w.id not in seen]
            expect(len(fresh) == 1 and len(new) == 2,
                   f"{name}: wanted the main window and one box, got {new}")
            box = fresh[0]
            seen.add(box.id)
            expect_equal(d.wm_name(box.id), "Kavo", f"{name}: title of box {len(boxes) + 1}")
            expect(box.w < k.main.w and box.h < k.main.h, f"{name}: box {box} is not small")
            wait_for(f"{name}: box {len(boxes) + 1} active", lambda: d.active() == box.id, 3)
            shown = wait_for(f"{name}: box {len(boxes) + 1} in the accessibility tree",
                             k.message_boxes, 3)
            expect_equal(len(shown), 1, f"{name}: message boxes shown at once")
            texts.append(shown[0])
            d.shot(f"{name}-box{len(boxes) + 1}")
            boxes.append(wait_for("the box's picture", lambda: d.window_pixels(box.id), 5))
            d.key("Return")
            k.wait_windows(f"{name}: box {len(boxes)} gone",
                           lambda ws: all(w.id != box.id for w in ws), 3)
            expect(len(boxes) <= 4, f"{name}: more than 4 message boxes")
        d.shot(f"{name}-result")
        return boxes, texts

    def messages(self, k):
        k.ready()
        # Boxes of one message each first, so that the two-message run can be told apart.
        (factor1,) = self._one_box(k, "factor1-only", ["1.2", ".5"], [".5", ".5"],
                                   FACTOR1_MESSAGE)
        (factor2,) = self._one_box(k, "factor2-only", [".5", ".5"], ["-1.5", ".5"],
                                   FACTOR2_MESSAGE)
        expect(factor1 != factor2, "the Factor 1 and Factor 2 boxes look alike")
        boxes, texts = self._calculate_boxes(k, "both", ["1.2", ".5"], ["-1.5", ".5"])
        expect_equal(len(boxes), 2, "message boxes of a row bad in both columns")
        expect(boxes[0] == factor1, "first box is not the Factor 1 message")
        expect(boxes[1] == factor2, "second box is not the Factor 2 message")
        expect_equal(texts, [[FACTOR1_MESSAGE], [FACTOR2_MESSAGE]], "texts of the two boxes")
        expect_equal(k.read_field(RESULT), " error", "result after the two messages")
        return "two boxes, Factor 1 then Factor 2, each dismissed with Return; result ' error'"

    def _one_box(self, k, name, f1, f2, message):
        boxes, texts = self._calculate_boxes(k, name, f1, f2)
        expect_equal(len(boxes), 1, f"{name}: message boxes")
        expect_equal(texts, [[message]], f"{name}: text of the box")
        expect_equal(k.read_field(RESULT), " error", f"{name}: result")
        return boxes

    # 5. The Description window and quitting.

    def _description(self, k, known):
        ws = k.wait_windows("the Description window", lambda ws: len(ws) == len(known) + 1, 5)
        (desc,) = [w for w in ws if w.id not in known]
        expect("Description" in (k.d.wm_name(desc.id) or ""),
               f"new window {desc} is titled {k.d.wm_name(desc.id)!r}")
        return desc

    def _bring_main_forward(self, k, others):
        """Clicks an uncovered label or the banner of the main window; openbox raises it."""
        for name in ("Trellic", "Number of variables (2-99):", "Factor 1", "Factor 2"):
            x, y = k.control(name).centre()
            if not any(w.contains(x, y) for w in others):
                k.d.click(x, y)
                break
        else:
            k.d.tool("xdotool", "windowactivate", str(k.main.id))  # as a task bar would
        wait_for("the main window active", lambda: k.d.active() == k.main.id, 3)

    def description_and_quit(self, k):
        k.ready()
        d, main = k.d, k.main
        k.click(COUNT)
        d.type("7")
        k.click(HELP)
        desc = self._description(k, {main.id})
        wait_for("the Description window active", lambda: d.active() == desc.id, 3)
        d.shot("description-by-picture")
        self._bring_main_forward(k, [d.window(desc.id)])
        k.click(HELP)
        wait_for("the Description window active again", lambda: d.active() == desc.id, 3)
        ws = k.windows()
        expect([w.id for w in ws] == sorted([main.id, desc.id]),
               f"after the second click on the picture: {ws}")
        self._bring_main_forward(k, [d.window(desc.id)])
        items = k.choose("Kavo", "Window", "Description")
        wait_for("Description in front after Window > Description",
                 lambda: d.active() == desc.id, 3)
        ws = k.windows()
        expect([w.id for w in ws] == sorted([main.id, desc.id]),
               f"after Window > Description: {ws}")
        d.shot("description-by-menu")
        k.choose("Description", "Window", "Control")
        wait_for("the main window in front after Window > Control",
                 lambda: d.active() == main.id, 3)
        ws = k.windows()
        expect([w.id for w in ws] == sorted([main.id, desc.id]),
               f"after Window > Control the Description window must stay: {ws}")
        d.shot("control-by-menu")
        expect_equal(k.read_field(COUNT), "7", "count field after Window > Control")
        d.key("ctrl+q")
        status = k.exit_status(5)
        d.shot("quit-ctrl-q")
        expect_equal(status, 0, "exit status after Ctrl+Q")
        return (f"picture and Window > Description give one window (menu of {items} items); "
                f"Control; Ctrl+Q status 0")

    def window_manager_close(self, k):
        k.ready()
        d, main = k.d, k.main
        k.click(HELP)
        desc = self._description(k, {main.id})
        wait_for("the Description window active", lambda: d.active() == desc.id, 3)
        d.key("alt+F4")  # openbox's Close on the active window
        k.wait_windows("the Description window closed",
                       lambda ws: [w.id for w in ws] == [main.id], 3)
        expect(k.proc.poll() is None, "closing the Description window ended Kavo")
        d.shot("description-closed")
        self._bring_main_forward(k, [])
        k.click(HELP)
        desc = self._description(k, {main.id})
        self._bring_main_forward(k, [d.window(desc.id)])
        d.shot("close-main-with-description")
        d.key("alt+F4")
        status = k.exit_status(5)
        d.shot("closed-main")
        expect_equal(status, 0, "exit status after closing the main window")
        return "closing Description keeps Kavo; closing main with Description open: status 0"

    # 6. The Compare window.

    @staticmethod
    def _plain(v):
        # The calculator's plain text of a number: 15 significant digits, no trailing zeros.
        return "0" if v == 0 else f"{v:.15g}"

    @staticmethod
    def _exact_root(numerator, denominator):
        # numerator / sqrt(denominator) of two exact fractions, rounded once to a double.
        from decimal import Decimal, localcontext
        with localcontext() as context:
            context.prec = 50
            value = lambda f: Decimal(f.numerator) / Decimal(f.denominator)
            return float(value(numerator) / value(denominator).sqrt())

    @classmethod
    def _c(cls, x, y):
        # c of the numbers as read in exact arithmetic, rounded once: what Kavo's accurate sums
        # give, every one of its 15 printed digits.
        from fractions import Fraction
        sxy = sum(Fraction(a) * Fraction(b) for a, b in zip(x, y))
        sxx = sum(Fraction(a) ** 2 for a in x)
        syy = sum(Fraction(b) ** 2 for b in y)
        return cls._exact_root(sxy, sxx * syy)

    def _expected_tables(self):
        """The Congruence, Matching and Solution congruence tables of the exchange format for
        COMPARE_A and COMPARE_B, worked out here from the pasted numbers."""
        import itertools
        cols_a = [[float(r[j + 1]) for r in COMPARE_A[1:]] for j in range(5)]
        cols_b = [[float(r[j + 1]) for r in COMPARE_B[1:]] for j in range(5)]
        names_a, names_b = COMPARE_A[0][1:], COMPARE_B[0]
        c = [[self._c(a, b) for b in cols_b] for a in cols_a]
        best = max(itertools.permutations(range(5)),
                   key=lambda p: sum(abs(c[i][p[i]]) for i in range(5)))
        out = ["Congruence", "\t" + "\t".join(names_b)]
        out += [names_a[i] + "".join("\t" + self._plain(v) for v in c[i]) for i in range(5)]
        out += ["", "Matching", "A\tB\tReflected\tc"]  # the first four columns
        x, y = [], []
        for i, j in enumerate(best):
            out.append(f"{names_a[i]}\t{names_b[j]}\t{'yes' if c[i][j] < 0 else 'no'}\t"
                       f"{self._plain(c[i][j])}")
            x += cols_a[i]
            y += [-v if c[i][j] < 0 else v for v in cols_b[j]]
        aligned = self._c(x, y)
        from fractions import Fraction
        squares = sum(Fraction(a - b) ** 2 for a, b in zip(x, y))  # each difference a double
        # sqrt(squares / n) as 1 / sqrt(n / squares), rounded once.
        rms = self._exact_root(Fraction(1), len(x) / squares) if squares else 0.0
        return out, best, aligned, rms

    @staticmethod
    def _printed_with_cutoff():
        """COMPARE_B as R's print of loadings lays it out with cutoff = 0.1: a title, each
        column right-aligned under its header, the loadings below .1 in size left blank."""
        width = max(len(r[0]) for r in COMPARE_B[1:])
        text = "Loadings:\n" + " " * width + "".join(f"{h:>6}" for h in COMPARE_B[0]) + "\n"
        blanks = 0
        for row in COMPARE_B[1:]:
            cells = []
            for v in row[1:]:
                small = abs(float(v)) < .1
                blanks += small
                cells.append(" " * 6 if small else f"{v:>6}")
            text += f"{row[0]:<{width}}" + "".join(cells) + "\n"
        return text, blanks

    def _paste_solutions(self, k):
        """Opens the Compare window and pastes COMPARE_A and COMPARE_B into it; returns B's
        text, as R prints it."""
        k.choose("Kavo", "Window", COMPARE)
        wait_for("the Compare window shown", lambda: k.window_box(COMPARE), 5)
        text_a = "".join("\t".join(r) + "\r\n" for r in COMPARE_A)
        text_b = "Loadings:\n     " + "  ".join(COMPARE_B[0]) + "\n" + "".join(
            "  ".join(r) + "\n" for r in COMPARE_B[1:])
        k.paste_into("Solution A loadings", text_a, COMPARE)
        k.paste_into("Solution B loadings", text_b, COMPARE)
        self.clipboard.withdraw()
        k.d.shot("compare-pasted")
        return text_b

    def _compare(self, k):
        """Presses Compare and waits for the chance baseline to finish."""
        k.click("Compare", COMPARE)
        wait_for("the chance baseline done",
                 lambda: "Chance baseline: 1,000 draws done." in (
                     k.text("Comparison notes", COMPARE) or ""), 30)

    def _copy_tsv(self, k):
        """Presses Copy as TSV; returns the clipboard's text."""
        clip, sentinel = self.clipboard, "<nothing copied>"
        clip.offer(sentinel)
        k.click("Copy as TSV", COMPARE)
        return wait_for("Copy as TSV on the clipboard",
                        lambda: (t := clip.read()) not in (None, sentinel) and t, 5)

    def compare_solutions(self, k):
        k.ready()
        d, clip = k.d, self.clipboard
        text_b = self._paste_solutions(k)
        self._compare(k)
        d.shot("compare-results")
        notes = k.text("Comparison notes", COMPARE)
        for note in ("Rows were matched by variable name.",
                     "Solution B: passed over lines 1 (text above the table)."):
            expect(note in notes, f"the notes lack {note!r}: {notes!r}")

        tsv = self._copy_tsv(k)
        expect("\r" not in tsv, "the clipboard's lines end with CR: wanted LF on Linux")
        tables = tsv.split("\n\n")
        expect_equal([t.split("\n")[0] for t in tables],
                     ["Settings", "Notes", "Congruence", "Matching", "Solution congruence",
                      "Procrustes congruence", "Rotation", "Rotated loadings",
                      "Variable congruence", "Chance baseline", "References"],
                     "the tables' titles")
        settings = dict(row.split("\t") for row in tables[0].rstrip("\n").split("\n")[2:])
        expect_equal((settings["Rotation"], settings["Baseline draws"]),
                     ("Orthogonal (Procrustes)", "1000"), "the settings recorded")
        tables = tables[1:]  # the tables between the settings and the references
        expect_equal(tables[0].split("\n")[1:4],
                     ["Note", "15 variables; Solution A has 5 factors, Solution B 5.",
                      "Rows were matched by variable name."], "the notes")
        expected, best, aligned, rms = self._expected_tables()
        # The matching's first four columns; its bands are read on the scales checked elsewhere.
        got = [row if i < 8 else "\t".join(row.split("\t")[:4])
               for i, row in enumerate("\n\n".join(tables[1:3]).split("\n"))]
        expect_equal(got[:len(expected)], expected, "the Congruence and Matching tables")
        expect_equal(best, (1, 2, 3, 4, 0), "the matching")
        solution = [row.split("\t") for row in tables[3].split("\n")[2:4]]
        expect_equal([row[:2] for row in solution],
                     [["c", self._plain(aligned)], ["RMS", self._plain(rms)]],
                     "the aligned solution's congruence and root mean square")
        procrustes = float(solution[0][2])
        expect(aligned - 1e-12 <= procrustes <= 1, f"Procrustes {procrustes} below {aligned}")
        rotated = [row.split("\t") for row in tables[4].split("\n")[2:]]
        variables = tables[7].rstrip("\n").split("\n")[2:]
        expect_equal(len(variables), 15, "rows of the variable congruence")
        baseline = [row.split("\t") for row in tables[8].rstrip("\n").split("\n")[2:]]
        expect_equal([row[0] for row in baseline], COMPARE_A[0][1:] + ["Solution"],
                     "the baseline's rows")
        expect_equal({row[5] for row in baseline}, {"1000"}, "the baseline's draws")
        for got, row in zip(baseline, rotated):
            expect_equal(got[1], row[2], f"observed c of {got[0]} in the baseline")
        for row in baseline:
            share, p95, p99 = float(row[2]), float(row[3]), float(row[4])
            draws_reaching = share * 1001 - 1
            expect(abs(draws_reaching - round(draws_reaching)) < 1e-6 and 0 < share <= 1,
                   f"share {share} of {row[0]} is not (b + 1) / 1001")
            expect(p95 <= p99 <= 1, f"percentiles of {row[0]}: {p95}, {p99}")

        # A row one cell short in text typed without alignment: a message naming it, and the
        # paste kept.
        ragged = text_b.replace("v7  -.08  .05  -.04  .69  .01", "v7  -.08  .05  -.04  .69")
        k.paste_into("Solution B loadings", ragged, COMPARE, replace=True)
        clip.withdraw()
        k.click("Compare", COMPARE)
        shown = wait_for("the message box", k.message_boxes, 5)
        d.shot("compare-ragged")
        expect_equal(shown, [["Solution B, row 9: its cells do not stand in the columns of the "
                              "other rows, so they cannot be placed for certain. Paste the table "
                              "with a Tab between cells, or as the program printed it."]],
                     "the message of a ragged row")
        d.key("Return")
        wait_for("the message box gone", lambda: not k.message_boxes(), 3)
        expect_equal(lines(k.text("Solution B loadings", COMPARE)), ragged,
                     "Solution B after the message")

        # B as R prints it with its default cutoff, every loading below .1 left blank: the
        # blank cells stop the comparison until "Blank cells as 0" is ticked; then the notes of
        # the TSV say how many were read as 0.
        printed, blanks = self._printed_with_cutoff()
        k.paste_into("Solution B loadings", printed, COMPARE, replace=True)
        clip.withdraw()
        k.click("Compare", COMPARE)
        shown = wait_for("the message box", k.message_boxes, 5)
        expect(shown and shown[0][0].startswith("Solution B, row 3, column 2 (F1): the cell is "
                                                f"blank, one of {blanks} blank cells in "
                                                "Solution B"), f"the blank cells' message: {shown}")
        d.key("Return")
        wait_for("the message box gone", lambda: not k.message_boxes(), 3)
        k.click("Blank cells as 0", COMPARE)
        self._compare(k)
        tsv = self._copy_tsv(k)
        note = (f"Solution B: {blanks} blank cells were read as 0, so c reflects the "
                "suppression of its small loadings.")
        expect(note in tsv.split("\n\n")[1].split("\n"), f"the TSV's notes lack {note!r}")
        return (f"pasted 15 x 5 twice; TSV of {len(tables)} tables, matching {best}, aligned "
                f"{aligned:.4f}, Procrustes {procrustes:.4f}; a ragged row named")

    OBLIQUE = "Oblique (target)"
    OBLIQUE_BASELINE = ("The chance baseline stays that of the orthogonal Procrustes rotation, as "
                        "the literature gives it (Paunonen, 1997), with the oblique rotation "
                        "chosen too.")

    @staticmethod
    def _rows(table):
        # A table of the TSV: its header's cells, then each row's cells.
        header, *rows = table.rstrip("\n").split("\n")[1:]
        return header.split("\t"), [row.split("\t") for row in rows]

    @classmethod
    def _coefficients(cls, x, y):
        # c, identity, additivity and linearity (Pearson's r) of two columns in exact
        # arithmetic, each rounded once.
        from fractions import Fraction
        x, y = [Fraction(v) for v in x], [Fraction(v) for v in y]

        def identity(p, q):
            return float(2 * sum(u * v for u, v in zip(p, q))
                         / (sum(u * u for u in p) + sum(v * v for v in q)))
        mx, my = sum(x) / len(x), sum(y) / len(y)
        cx, cy = [v - mx for v in x], [v - my for v in y]
        return cls._c(x, y), identity(x, y), identity(cx, cy), cls._c(cx, cy)

    @staticmethod
    def _expect_digits(printed, wanted, what):
        # Kavo's figures come from its own doubles of the pattern, the TSV's pattern is those
        # rounded to 15 digits, so the figures worked out here from the printed pattern may
        # differ from Kavo's in the last digit: within 2 units of the 15th significant digit.
        got = float(printed)
        unit = 10.0 ** (math.floor(math.log10(abs(wanted))) - 14) if wanted else 1e-15
        expect(abs(got - wanted) <= 2 * unit, f"{what}: got {printed}, wanted {wanted!r}")

    def _choose_oblique(self, k):
        """Finds the Rotation menu as a screen reader meets it, by its label, gives it the focus
        with a click and chooses the oblique rotation with Down."""
        d, a11y = k.d, k.a11y
        menu = k.labelled("Rotation", COMPARE)
        expect_equal(a11y.name(menu), "Orthogonal (Procrustes)", "the Rotation menu at start")
        expect_equal(k.text("Random starts", COMPARE), "10", "the random starts at start")
        d.click(*a11y.box(menu).centre())
        wait_for("the Rotation menu's list open", lambda: d.popups(k.pid), 3)
        d.key("Escape")
        wait_for("the Rotation menu's list closed", lambda: not d.popups(k.pid), 3)
        wait_for("the focus in the Rotation menu", lambda: a11y.focused(menu), 3)
        d.key("Down")
        wait_for(f"the Rotation menu reading {self.OBLIQUE!r}",
                 lambda: a11y.name(menu) == self.OBLIQUE, 3)
        d.shot("compare-oblique-chosen")
        d.key("Tab")
        starts = k._node("Random starts", COMPARE)
        wait_for("the focus in Random starts after the Rotation menu",
                 lambda: a11y.focused(starts), 3)

    def _check_oblique(self, tables):
        """The oblique tables of the TSV against what the pasted numbers and the TSV's pattern
        and factor correlations give here; returns the oblique and Procrustes RMS and the norm
        of the projected gradient."""
        names = COMPARE_A[0][1:]
        variables = [r[0] for r in COMPARE_A[1:]]
        a = [[float(v) for v in r[1:]] for r in COMPARE_A[1:]]
        rows_b = {r[0]: r[1:] for r in COMPARE_B[1:]}
        b = [[float(v) for v in rows_b[v]] for v in variables]  # matched by name, as Kavo does
        header, pattern = self._rows(tables["Oblique pattern"])
        expect_equal(header, ["Variable"] + names, "the oblique pattern's header")
        expect_equal([r[0] for r in pattern], variables, "the oblique pattern's variables")
        lam = [[float(v) for v in r[1:]] for r in pattern]
        header, phi = self._rows(tables["Factor correlations"])
        expect_equal(header, ["Factor"] + names, "the factor correlations' header")
        expect_equal([r[0] for r in phi], names, "the factor correlations' rows")
        phi = [[float(v) for v in r[1:]] for r in phi]

        # Each matched pair's c and coefficients, A's column with its column of the pattern.
        header, rows = self._rows(tables["Oblique congruence"])
        expect_equal(header, ["A", "B", "c", "Identity", "Additivity", "Linearity"],
                     "the oblique congruence's header")
        matching = [r[:2] for r in self._rows(tables["Matching"])[1]]
        expect_equal([r[:2] for r in rows], matching, "the oblique congruence's pairs")
        for row in rows:
            j = names.index(row[0])
            wanted = self._coefficients([r[j] for r in a], [r[j] for r in lam])
            for printed, value, what in zip(row[2:], wanted, header[2:]):
                self._expect_digits(printed, value, f"oblique {what} of {row[0]}")

        # The whole solution: all cells of A against all cells of the pattern.
        header, rows = self._rows(tables["Solution congruence"])
        expect_equal(header[3:], ["Oblique", "Structure"], "the solution congruence's columns")
        from fractions import Fraction
        x, y = [v for r in a for v in r], [v for r in lam for v in r]
        squares = sum((Fraction(p) - Fraction(q)) ** 2 for p, q in zip(x, y))
        rms = self._exact_root(Fraction(1), len(x) / squares)
        self._expect_digits(rows[0][3], self._c(x, y), "the oblique solution's c")
        self._expect_digits(rows[1][3], rms, "the oblique solution's RMS")
        # The structure S = Lambda Phi, and its c against A (which holds no factor correlations).
        header, structure = self._rows(tables["Structure"])
        expect_equal(header, ["Variable"] + names, "the structure's header")
        s = [[float(v) for v in r[1:]] for r in structure]
        expect(norm(difference(s, product(lam, phi))) < 1e-9, "the structure is not Lambda Phi")
        self._expect_digits(rows[0][4], self._c(x, [v for r in s for v in r]),
                            "the structure's c")
        oblique_rms, procrustes_rms = float(rows[1][3]), float(rows[1][2])
        # The Procrustes rotation is one of the starts, so the oblique minimum is no higher.
        expect(oblique_rms <= procrustes_rms,
               f"the oblique RMS {oblique_rms} above the Procrustes RMS {procrustes_rms}")

        # The pattern is B (T')^-1 at a stationary point of the criterion on T's unit columns:
        # T from B = Lambda T' by least squares, T' = (Lambda'Lambda)^-1 Lambda'B.
        lt = transpose(lam)
        t = transpose(product(inverse(product(lt, lam)), product(lt, b)))
        expect(norm(difference(product(lam, transpose(t)), b)) < 1e-9,
               "the oblique pattern is no rotation of B: B != Lambda T'")
        lengths = [math.sqrt(sum(v * v for v in column)) for column in transpose(t)]
        expect(all(abs(v - 1) < 1e-9 for v in lengths), f"T's columns' lengths: {lengths}")
        expect(norm(difference(product(transpose(t), t), phi)) < 1e-9,
               "the factor correlations are not T'T")
        g = check_oblique_gradient(t, a, b)
        tg = product(transpose(t), g)
        projected = difference(g, [[t[i][j] * tg[j][j] for j in range(len(t))]
                                   for i in range(len(t))])
        expect(norm(projected) < 1e-6,
               f"the projected gradient at the oblique pattern is {norm(projected):.3g}")
        return oblique_rms, procrustes_rms, norm(projected)

    def compare_oblique(self, k):
        k.ready()
        d = k.d
        self._paste_solutions(k)
        self._choose_oblique(k)
        self._compare(k)
        d.shot("compare-oblique-results")
        tables = self._copy_tsv(k).split("\n\n")
        titles = [t.split("\n")[0] for t in tables]
        expect_equal(titles, ["Settings", "Notes", "Congruence", "Matching",
                              "Solution congruence", "Procrustes congruence", "Rotation",
                              "Rotated loadings", "Variable congruence", "Oblique congruence",
                              "Oblique pattern", "Factor correlations", "Structure",
                              "Chance baseline", "References"],
                     "the tables' titles")
        oblique_rms, procrustes_rms, gradient = self._check_oblique(dict(zip(titles, tables)))

        # The baseline page's line says which rotation the baseline is of.
        # It is the last tab, past the window's width: the first one clicked, then Right
        # moves to it as the tab bar scrolls along.
        tab = k._node("Congruence", COMPARE, (k.a11y.role.PAGE_TAB,))
        d.click(*k.a11y.box(tab).centre())
        d.key(*["Right"] * 14)
        k._node(self.OBLIQUE_BASELINE, COMPARE, (k.a11y.role.LABEL,))
        d.shot("compare-oblique-baseline")
        return (f"Rotation menu by its label, Down: {self.OBLIQUE}; RMS {oblique_rms:.4f} "
                f"oblique, {procrustes_rms:.4f} Procrustes; projected gradient {gradient:.1e}")

    def compare_many(self, k):
        """Window > Compare Many Solutions by its key, three solutions added from the clipboard
        (the button with the mouse, then Ctrl+Shift+V), compared toward their consensus by
        Ctrl+Return, and the tables of Copy as TSV checked against each other and the pastes."""
        k.ready()
        d, clip = k.d, self.clipboard
        d.key("ctrl+shift+l")
        wait_for("the Compare Many Solutions window shown", lambda: k.window_box(MANY), 5)
        text_a = "".join("\t".join(r) + "\r\n" for r in COMPARE_A)
        text_b = "Loadings:\n     " + "  ".join(COMPARE_B[0]) + "\n" + "".join(
            "  ".join(r) + "\n" for r in COMPARE_B[1:])
        # A's rows in the opposite order: lined up by name.
        text_c = "\t".join(COMPARE_A[0]) + "\r\n" + "".join(
            "\t".join(r) + "\r\n" for r in reversed(COMPARE_A[1:]))
        for i, text in enumerate((text_a, text_b, text_c)):
            clip.offer(text)
            if i == 0:
                k.click("Add from Clipboard", MANY)
            else:
                d.key("ctrl+shift+v")
            wait_for("Kavo fetching the clipboard", lambda: clip.served() >= 1, 5)
            time.sleep(0.5)
        clip.withdraw()
        d.key("ctrl+Return")
        wait_for("the chance baseline done",
                 lambda: "Chance baseline: 1000 draws for each solution done." in (
                     k.text("Comparison notes", MANY) or ""), 60)
        d.shot("many-results")
        clip.offer("<nothing copied>")
        k.click("Copy as TSV", MANY)
        tsv = wait_for("Copy as TSV on the clipboard",
                       lambda: (t := clip.read()) not in (None, "<nothing copied>") and t, 5)
        tables = {t.split("\n")[0]: [row.split("\t") for row in t.rstrip("\n").split("\n")[1:]]
                  for t in tsv.split("\n\n")}
        expect_equal([t.split("\n")[0] for t in tsv.split("\n\n")],
                     ["Notes", "Settings", "Solutions", "Factor congruence",
                      "Solution congruence", "Between solutions", "Variable congruence",
                      "Consensus", "Chance baseline", "References"], "the tables' titles")
        names = ["Solution 1", "Solution 2", "Solution 3"]
        expect_equal(tables["Solutions"][1:],
                     [[n, "15", "5", "clipboard"] for n in names], "the Solutions table")
        settings = dict(tables["Settings"][1:])
        expect_equal(settings["Target"], "Consensus (generalized Procrustes)", "the target")
        factors = tables["Factor congruence"]
        expect_equal(factors[0], ["Solution"] + COMPARE_A[0][1:], "the factors' header")
        phi = {row[0]: [float(v) for v in row[1:]] for row in factors[1:]}
        expect(all(.9 < v <= 1 for row in phi.values() for v in row), f"phi {phi}")
        # Solutions 1 and 3 are the same loadings in other rows: the same phi, and c 1 between.
        expect_equal(phi["Solution 1"], phi["Solution 3"], "phi of the same solution twice")
        between = [[float(v) for v in row[1:]] for row in tables["Between solutions"][1:]]
        expect(all(abs(between[i][j] - between[j][i]) < 1e-15 for i in range(3)
                   for j in range(3)), f"the between table is not symmetric: {between}")
        expect(all(abs(between[i][i] - 1) < 1e-15 for i in range(3)), f"diagonal {between}")
        expect(abs(between[0][2] - 1) < 1e-12, f"c of a solution with itself {between[0][2]}")
        consensus = tables["Consensus"]
        expect_equal([row[0] for row in consensus[1:]], [r[0] for r in COMPARE_A[1:]],
                     "the consensus's variables in the first solution's order")
        baseline = tables["Chance baseline"][1:]
        expect_equal(len(baseline), 15, "the baseline's rows (3 solutions x 5 factors)")
        for row in baseline:
            expect_equal(row[2], tables["Factor congruence"][names.index(row[0]) + 1][
                COMPARE_A[0].index(row[1])], f"observed phi of {row[0]} {row[1]}")
        return f"3 solutions pasted; phi {min(min(r) for r in phi.values()):.3f} and above"

    SCENARIOS = [
        ("1a", "splash, then the main window after 4 s", start_timer),
        ("1b", "a key on the splash", start_key),
        ("1c", "a click on the splash", start_click),
        ("2", "typing into the count field", count_field),
        ("3", "the five- and thirteen-variable examples", examples),
        ("4", "several messages in turn", messages),
        ("5", "Description window, Window menu, Ctrl+Q", description_and_quit),
        ("5b", "closing the main window from the window manager", window_manager_close),
        ("6", "two solutions compared, Copy as TSV, a ragged row", compare_solutions),
        ("6b", "the oblique rotation chosen by keys, its tables recomputed", compare_oblique),
        ("6c", "many solutions from the clipboard toward their consensus", compare_many),
    ]

    def run(self, only):
        passed = failed = 0
        started = time.monotonic()
        try:
            self.desktop.start()
            print(f"Xvfb {self.desktop.display} with openbox; Kavo {self.kavo}", flush=True)
            for code, title, scenario in self.SCENARIOS:
                if only and code not in only:
                    continue
                t0 = time.monotonic()
                k = Kavo(self, code)
                try:
                    detail = scenario(self, k)
                    passed += 1
                    print(f"PASS {code} {title}: {detail} ({time.monotonic() - t0:.1f} s)",
                          flush=True)
                except Exception as e:
                    failed += 1
                    self.desktop.shot(f"{code}-failure")
                    reason = str(e) if isinstance(e, Failure) else traceback.format_exc().strip()
                    print(f"FAIL {code} {title}: {reason} ({time.monotonic() - t0:.1f} s)",
                          flush=True)
                finally:
                    self.clipboard.withdraw()
                    k.stop()
        except SuiteTimeout as e:
            failed += 1
            print(f"FAIL the suite stopped: {e}", flush=True)
        except Failure as e:
            failed += 1
            print(f"FAIL setting up the desktop: {e}", flush=True)
        finally:
            self.procs.stop_all()
        print(f"suite time {time.monotonic() - started:.1f} s; screenshots in {self.out}")
        print(f"{passed} passed, {failed} failed")
        return failed == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kavo", required=True, help="the built Kavo executable")
    parser.add_argument("--out", required=True, help="folder for screenshots and logs")
    parser.add_argument("--timeout", type=int, default=420, help="limit for the whole suite, s")
    parser.add_argument("--only", nargs="*", help="scenario codes to run (1a 1b ... 5b)")
    args = parser.parse_args()
    unknown = set(args.only or ()) - {code for code, _, _ in Suite.SCENARIOS}
    if unknown:
        parser.error(f"no scenario {', '.join(sorted(unknown))}")

    for tool in ("Xvfb", "xauth", "dbus-daemon", "openbox", "xdotool", "xclip", "xprop",
                 "xwininfo", "import"):
        if shutil.which(tool) is None:
            print(f"FAIL missing tool {tool} (scripts/install-deps.sh test installs it)")
            print("0 passed, 1 failed")
            return 1
    os.makedirs(args.out, exist_ok=True)
    for name in os.listdir(args.out):
        if name.endswith((".png", ".log")):
            os.remove(os.path.join(args.out, name))

    def out_of_time(signum, frame):
        raise SuiteTimeout(f"out of time after {args.timeout} s")

    def interrupted(signum, frame):
        raise SuiteTimeout(f"interrupted by signal {signum}")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGINT, interrupted)
    signal.alarm(args.timeout)
    tmp = tempfile.mkdtemp(prefix="kavo-e2e-")
    try:
        ok = Suite(os.path.abspath(args.kavo), os.path.abspath(args.out), tmp).run(args.only)
    finally:
        signal.alarm(0)
        shutil.rmtree(tmp, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
