#!/usr/bin/env python3
"""Kavo driven as a user drives it, on a real X server.

Starts its own Xvfb with openbox as the window manager, runs the built Kavo on it, drives it with
real X key and mouse events (xdotool) and the real clipboard (xclip), and reads every result the
way a user would: click into the field, select all, copy, look at the clipboard. A screenshot of
each step goes to the --out folder. Every wait is bounded, the whole run stops by itself, and
every process the suite starts is ended when it finishes, fails or is interrupted.

Python 3.11, standard library only.
"""

import argparse
import collections
import ctypes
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

# Content-area geometry of Kavo's windows, in pixels from the content's top-left corner.
MAIN_CONTENT = (500, 480)
SPLASH_SIZE = (300, 200)
NVARIABLES = (237, 146, 44, 20)
INPUTFLD1 = (34, 212, 115, 225)
INPUTFLD2 = (180, 212, 115, 225)
OUTFLD = (373, 258, 75, 22)
CALCULATEBTN = (373, 353, 80, 30)
CLEARBTN = (373, 407, 80, 30)
CANVAS1 = (377, 212, 64, 41)
# A spot of the splash outside its labels and its picture.
SPLASH_EMPTY_SPOT = (50, 110)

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


class Window:
    """A snapshot of one X window: id, absolute position of its client area, size, flags."""

    def __init__(self, wid, x, y, w, h, viewable, override):
        self.id, self.x, self.y, self.w, self.h = wid, x, y, w, h
        self.viewable, self.override = viewable, override

    def contains(self, px, py):
        return self.x <= px < self.x + self.w and self.y <= py < self.y + self.h

    def __repr__(self):
        return f"0x{self.id:x} {self.w}x{self.h}+{self.x}+{self.y}"


class Desktop:
    """Xvfb with openbox, and the X tools that look at it and drive it."""

    def __init__(self, procs, tmp, out):
        self.procs, self.tmp, self.out = procs, tmp, out
        self.env = None
        self.shots = 0

    def start(self):
        auth = os.path.join(self.tmp, "Xauthority")
        cookie = secrets.token_hex(16)
        # The server accepts every cookie in its file; the client looks one up by display,
        # which is known only once the server has chosen it.
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
        self._run(["xauth", "-f", auth, "add", ":0", ".", cookie], env=base)
        read_end, write_end = os.pipe()
        try:
            self.procs.start(
                ["Xvfb", "-displayfd", str(write_end), "-auth", auth, "-screen", "0",
                 "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                env=base, log=os.path.join(self.out, "xvfb.log"), pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise Failure("Xvfb did not report its display within 20 s")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise Failure("Xvfb ended before reporting its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        display = ":" + number.decode().strip()
        self._run(["xauth", "-f", auth, "add", display, ".", cookie], env=base)

        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = dict(base, DISPLAY=display, XAUTHORITY=auth, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb",
                   NO_AT_BRIDGE="1")
        # Nothing of the caller's session may change how Kavo looks or where it draws.
        for name in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                     "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                     "QT_ENABLE_HIGHDPI_SCALING", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE",
                     "QT_FONT_DPI", "QT_DEBUG_PLUGINS"):
            env.pop(name, None)
        self.env = env
        self.display = display
        wait_for("the X server answering", lambda: self._ok(["xprop", "-root", "-len", "1"]), 10)
        self.procs.start(["openbox", "--sm-disable"], env=env,
                         log=os.path.join(self.out, "openbox.log"))
        wait_for("openbox managing the screen",
                 lambda: "window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                  check=False), 15)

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


def item_rows(popup, rgb):
    """The vertical centres of a popup menu's items, top to bottom, found in its picture: each
    item's caption is a band of rows holding ink on the menu's background; separators (a line
    or two) and the frame are left out."""
    w, h = popup.w, popup.h
    if len(rgb) != w * h * 3:
        raise Failure(f"menu picture of {len(rgb)} bytes for {w}x{h}")
    pixels = [rgb[i:i + 3] for i in range(0, len(rgb), 3)]
    background = collections.Counter(pixels).most_common(1)[0][0]

    def inked(y):
        row = pixels[y * w + 4:(y + 1) * w - 4]
        return any(sum(abs(a - b) for a, b in zip(p, background)) > 90 for p in row)

    bands, start, gap = [], None, 0
    for y in range(3, h - 3):
        if inked(y):
            if start is None:
                start = y
            gap, end = 0, y
        elif start is not None:
            gap += 1
            if gap > 3:  # the dot of an i stands closer than that to its stem
                bands.append((start, end))
                start = None
    if start is not None:
        bands.append((start, end))
    return [(a + b) // 2 for a, b in bands if b - a >= 4]


def lines(text):
    """Text with every line end (CR LF, CR, LF, as a copy may carry them) turned into LF."""
    return text.replace("\r\n", "\n").replace("\r", "\n") if text is not None else None


def echo_block(values):
    # Kavo echoes each value as the shortest text of 15 significant digits, like %.15g.
    return "\n\nData as read\n" + "".join(f"{float(v):.15g}\n" for v in values)


class Kavo:
    """One run of the Kavo executable on the suite's desktop."""

    def __init__(self, suite, label):
        self.suite, self.d = suite, suite.desktop
        self.started = time.monotonic()
        self.proc = suite.procs.start([suite.kavo], env=self.d.env,
                                      log=os.path.join(suite.out, f"kavo-{label}.log"),
                                      cwd=self.d.tmp)
        self.pid = self.proc.pid
        self.main = None
        self.bar = None  # height of the menu bar above the content area

    def windows(self):
        return self.d.visible_windows(self.pid)

    def wait_windows(self, what, predicate, timeout):
        """Polls Kavo's visible windows until predicate(windows) holds; returns the windows."""
        def probe():
            if self.proc.poll() is not None:
                raise Failure(f"Kavo ended (status {self.proc.returncode}) while waiting for "
                              f"{what}")
            ws = self.windows()
            return ws if ws is not None and predicate(ws) else None
        return wait_for(what, probe, timeout)

    def wait_splash(self):
        return self.wait_windows("the splash", lambda ws: len(ws) >= 1, 15)

    def is_main(self, w):
        return w.w == MAIN_CONTENT[0] and w.h >= MAIN_CONTENT[1] and self.d.wm_name(w.id) == "Kavo"

    def wait_main(self, timeout=SPLASH_PERIOD + 8):
        """Waits for the main window, alone on the screen and active; returns it."""
        ws = self.wait_windows("the main window alone on the screen",
                               lambda ws: len(ws) == 1 and self.is_main(ws[0]), timeout)
        self.main = ws[0]
        self.bar = self.main.h - MAIN_CONTENT[1]
        wait_for("the main window active", lambda: self.d.active() == self.main.id, 5)
        return self.main

    def ready(self):
        """Starts as a user meets Kavo: the splash goes by itself (so that its timer cannot
        bring the main window forward later in the scenario), then the main window."""
        self.wait_splash()
        return self.wait_main()

    def at(self, rect):
        """Absolute centre of a content-area rectangle of the main window."""
        w = self.main
        return w.x + rect[0] + rect[2] // 2, w.y + self.bar + rect[1] + rect[3] // 2

    def click(self, rect):
        self.d.click(*self.at(rect))

    def read_field(self, rect):
        """The text of a field as a user copies it: click, Ctrl+A, Ctrl+C, the clipboard.
        "" when nothing was copied (an empty field copies nothing)."""
        clip = self.suite.clipboard
        sentinel = f"<nothing copied {clip.count + 1}>"
        clip.offer(sentinel)
        self.click(rect)
        self.d.key("ctrl+a", "ctrl+c")
        try:
            text = wait_for("a copy", lambda: (t := clip.read()) is not None and t != sentinel
                            and t, 2)
        except Failure:
            return ""
        return lines(text)

    def paste_into(self, rect, text):
        """Puts text on the clipboard and pastes it into a field with Ctrl+V."""
        clip = self.suite.clipboard
        clip.offer(text)
        self.click(rect)
        self.d.key("ctrl+v")
        # Another clipboard owner must not step in before Kavo has taken the data.
        wait_for("Kavo fetching the clipboard", lambda: clip.served() >= 1, 5)

    def type_rows(self, rect, rows, final_return=True):
        self.click(rect)
        for i, row in enumerate(rows):
            self.d.type(row)
            if final_return or i + 1 < len(rows):
                self.d.key("Return")

    def others(self, known):
        ws = self.windows()
        return None if ws is None else [w for w in ws if w.id not in known]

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
        self.window_title_x = None

    # 1. Start-up.

    def start_timer(self, k):
        d = k.d
        ws = k.wait_splash()
        seen = time.monotonic()
        d.shot("start-splash")
        expect(len(ws) == 1, f"{len(ws)} Kavo windows at start, wanted the splash alone: {ws}")
        splash = ws[0]
        expect_equal((splash.w, splash.h), SPLASH_SIZE, "splash size")
        expect_equal(d.wm_name(splash.id), "", "splash WM_NAME")
        # Until the hand-over the splash stays alone; then the main window alone.
        while True:
            ws = k.wait_windows("Kavo's windows", lambda ws: True, 5)
            elapsed = time.monotonic() - seen
            if [w.id for w in ws] != [splash.id]:
                break
            expect(elapsed < SPLASH_PERIOD + 3, f"splash still alone after {elapsed:.1f} s")
            time.sleep(0.05)
        main = k.wait_main(3)
        handed_over = time.monotonic() - k.started
        d.shot("start-main")
        expect(SPLASH_PERIOD - 0.5 <= handed_over <= SPLASH_PERIOD + 2.5,
               f"hand-over {handed_over:.1f} s after start, wanted about {SPLASH_PERIOD:g} s")
        expect(main.h - MAIN_CONTENT[1] < 60, f"main window {main}: more than a menu bar on top")
        return f"splash 300x200 untitled, main 500x{main.h} after {handed_over:.1f} s"

    def _dismiss(self, k, how):
        d = k.d
        splash = k.wait_splash()[0]
        expect_equal((splash.w, splash.h), SPLASH_SIZE, "splash size")
        wait_for("the splash active", lambda: d.active() == splash.id, 3)
        d.shot(f"start-{how}-splash")
        pressed = time.monotonic()
        if how == "key":
            d.key("x")
        else:
            d.click(splash.x + SPLASH_EMPTY_SPOT[0], splash.y + SPLASH_EMPTY_SPOT[1])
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
        # The splash timer still fires at 4 s: the main window stays, the splash stays hidden.
        time.sleep(max(0.0, SPLASH_PERIOD + 1.0 - (time.monotonic() - k.started)))
        ws = k.wait_windows("Kavo's windows", lambda ws: True, 5)
        expect([w.id for w in ws] == [main.id], f"after the splash timer: {ws}")
        return f"main window {took:.2f} s after a key; alone after the 4 s timer"

    def start_click(self, k):
        _, took = self._dismiss(k, "click")
        return f"main window {took:.2f} s after a click"

    # 2. The count field.

    def count_field(self, k):
        k.ready()
        junk = ["a", "minus", "period", "space"]
        k.click(NVARIABLES)
        k.d.key(*junk)
        expect_equal(k.read_field(NVARIABLES), "", "count field after a - . space")
        k.d.key("1", *junk)
        expect_equal(k.read_field(NVARIABLES), "1", "count field after 1 a - . space")
        k.click(NVARIABLES)
        k.d.key("End", "2", "3")
        got = k.read_field(NVARIABLES)
        k.d.shot("count-field")
        expect_equal(got, "12", "count field after 2 3")
        return "a - . space swallowed; 1 2 3 gives 12"

    # 3. The two worked examples.

    def _no_box(self, k, after):
        time.sleep(0.5)
        extra = k.others({k.main.id})
        if extra:
            k.d.shot(f"{after}-unexpected-box")
            raise Failure(f"unexpected window after {after}: {extra}")

    def _check_columns(self, k, typed1, typed2, rows1, rows2, name):
        for rect, typed, rows, label in ((INPUTFLD1, typed1, rows1, "Factor 1"),
                                         (INPUTFLD2, typed2, rows2, "Factor 2")):
            got = k.read_field(rect)
            wanted = typed + echo_block(rows)
            expect(got.endswith(echo_block(rows)),
                   f"{name} {label} column does not end with its echo: {got!r}")
            expect_equal(got, wanted, f"{name} {label} column")

    def examples(self, k):
        k.ready()
        d = k.d
        k.click(NVARIABLES)
        d.type("5")
        k.type_rows(INPUTFLD1, FIVE_F1)
        k.type_rows(INPUTFLD2, FIVE_F2)
        d.shot("five-typed")
        k.click(CALCULATEBTN)
        self._no_box(k, "five-calculate")
        d.shot("five-result")
        expect_equal(k.read_field(OUTFLD), "+ .9985", "five-variable result")
        self._check_columns(k, "\n".join(FIVE_F1) + "\n", "\n".join(FIVE_F2) + "\n",
                            FIVE_F1, FIVE_F2, "five-variable")

        k.click(CLEARBTN)
        for rect, label in ((NVARIABLES, "count"), (INPUTFLD1, "Factor 1"),
                            (INPUTFLD2, "Factor 2"), (OUTFLD, "result")):
            expect_equal(k.read_field(rect), "", f"{label} field after Clear")
        k.click(NVARIABLES)
        d.type("13")
        # As a spreadsheet puts a column on the clipboard: CR LF after every cell.
        pasted1 = "".join(v + "\r\n" for v in THIRTEEN_F1)
        pasted2 = "".join(v + "\r\n" for v in THIRTEEN_F2)
        k.paste_into(INPUTFLD1, pasted1)
        k.paste_into(INPUTFLD2, pasted2)
        self.clipboard.withdraw()
        d.shot("thirteen-pasted")
        k.click(CALCULATEBTN)
        self._no_box(k, "thirteen-calculate")
        d.shot("thirteen-result")
        expect_equal(k.read_field(OUTFLD), "+ .3613", "thirteen-variable result")
        self._check_columns(k, lines(pasted1), lines(pasted2), THIRTEEN_F1, THIRTEEN_F2,
                            "thirteen-variable")
        return "typed 5 rows: + .9985; pasted 13 CR LF rows: + .3613; both columns echoed"

    # 4. Several messages in turn.

    def _calculate_boxes(self, k, name, f1, f2):
        """Clears, enters N 2 and the two columns, presses Calculate, and answers each message
        box with Return. Returns the boxes' pixels in the order they came."""
        d = k.d
        k.click(CLEARBTN)
        k.click(NVARIABLES)
        d.type("2")
        k.type_rows(INPUTFLD1, f1, final_return=False)
        k.type_rows(INPUTFLD2, f2, final_return=False)
        k.click(CALCULATEBTN)
        boxes, seen = [], {k.main.id}
        while True:
            try:
                # The next box follows the last at once; a quiet second means there is none.
                new = k.wait_windows(f"message box {len(boxes) + 1}",
                                     lambda ws: any(w.id not in seen for w in ws), 1.5 if boxes
                                     else 5)
            except Failure:
                if not boxes:
                    raise
                break
            fresh = [w for w in new if w.id not in seen]
            expect(len(fresh) == 1 and len(new) == 2,
                   f"{name}: wanted the main window and one box, got {new}")
            box = fresh[0]
            seen.add(box.id)
            expect_equal(d.wm_name(box.id), "Kavo", f"{name}: title of box {len(boxes) + 1}")
            expect(box.w < k.main.w and box.h < k.main.h, f"{name}: box {box} is not small")
            wait_for(f"{name}: box {len(boxes) + 1} active", lambda: d.active() == box.id, 3)
            d.shot(f"{name}-box{len(boxes) + 1}")
            boxes.append(wait_for("the box's picture", lambda: d.window_pixels(box.id), 5))
            d.key("Return")
            k.wait_windows(f"{name}: box {len(boxes)} gone",
                           lambda ws: all(w.id != box.id for w in ws), 3)
            expect(len(boxes) <= 4, f"{name}: more than 4 message boxes")
        d.shot(f"{name}-result")
        return boxes

    def messages(self, k):
        k.ready()
        # Boxes of one message each first, so that the two-message run can be told apart.
        (factor1,) = self._one_box(k, "factor1-only", ["1.2", ".5"], [".5", ".5"])
        (factor2,) = self._one_box(k, "factor2-only", [".5", ".5"], ["-1.5", ".5"])
        expect(factor1 != factor2, "the Factor 1 and Factor 2 boxes look alike")
        boxes = self._calculate_boxes(k, "both", ["1.2", ".5"], ["-1.5", ".5"])
        expect_equal(len(boxes), 2, "message boxes of a row bad in both columns")
        expect(boxes[0] == factor1, "first box is not the Factor 1 message")
        expect(boxes[1] == factor2, "second box is not the Factor 2 message")
        expect_equal(k.read_field(OUTFLD), " error", "result after the two messages")
        return "two boxes, Factor 1 then Factor 2, each dismissed with Return; result ' error'"

    def _one_box(self, k, name, f1, f2):
        boxes = self._calculate_boxes(k, name, f1, f2)
        expect_equal(len(boxes), 1, f"{name}: message boxes")
        expect_equal(k.read_field(OUTFLD), " error", f"{name}: result")
        return boxes

    # 5. The Description window and quitting.

    def _menu_title_x(self, k):
        """Where the Window menu's title sits in a menu bar, from the left of the window: the
        third menu from the left (File, Edit, Window), each popup opening under its title."""
        if self.window_title_x is not None:
            return self.window_title_x
        d, main = k.d, k.main
        d.click(main.x + 16, main.y + k.bar // 2)
        xs = []
        for step in range(3):
            if step:
                d.key("Right")
            p = wait_for(f"menu {step + 1} open",
                         lambda: [w for w in d.popups(k.pid) if w.x not in xs], 3)
            xs.append(p[0].x)
        d.key("Escape", "Escape")
        wait_for("the menu closed", lambda: not d.popups(k.pid), 3)
        self.window_title_x = xs[2] - main.x
        return self.window_title_x

    def _choose(self, k, window, item):
        """Clicks the Window menu's title in window's menu bar, then its item-th item
        (0 Control, 1 Description)."""
        d = k.d
        title_x = self._menu_title_x(k)
        d.click(window.x + title_x + 12, window.y + k.bar // 2)
        popup = wait_for("the Window menu open", lambda: d.popups(k.pid), 3)[0]
        d.shot(f"menu-window-{item}")
        rows = item_rows(popup, wait_for("the menu's picture", lambda: d.window_pixels(popup.id),
                                         5))
        expect(len(rows) > item, f"Window menu shows {len(rows)} items")
        self.window_menu_items = len(rows)
        d.click(popup.x + popup.w // 2, popup.y + rows[item])
        wait_for("the Window menu closed", lambda: not d.popups(k.pid), 3)

    def _description(self, k, known):
        ws = k.wait_windows("the Description window", lambda ws: len(ws) == len(known) + 1, 5)
        (desc,) = [w for w in ws if w.id not in known]
        expect("Description" in (k.d.wm_name(desc.id) or ""),
               f"new window {desc} is titled {k.d.wm_name(desc.id)!r}")
        return desc

    def _bring_main_forward(self, k, others):
        """Clicks an uncovered spot of the main window's content; openbox raises it."""
        main = k.main
        for rx, ry in ((10, 470), (490, 470), (10, 120), (490, 120), (250, 470)):
            x, y = main.x + rx, main.y + k.bar + ry
            if not any(w.contains(x, y) for w in others):
                k.d.click(x, y)
                break
        else:
            k.d.tool("xdotool", "windowactivate", str(main.id))  # as a task bar would
        wait_for("the main window active", lambda: k.d.active() == main.id, 3)

    def description_and_quit(self, k):
        k.ready()
        d, main = k.d, k.main
        self._menu_title_x(k)
        k.click(NVARIABLES)
        d.type("7")
        k.click(CANVAS1)
        desc = self._description(k, {main.id})
        wait_for("the Description window active", lambda: d.active() == desc.id, 3)
        d.shot("description-by-picture")
        self._bring_main_forward(k, [d.window(desc.id)])
        k.click(CANVAS1)
        wait_for("the Description window active again", lambda: d.active() == desc.id, 3)
        ws = k.windows()
        expect([w.id for w in ws] == sorted([main.id, desc.id]),
               f"after the second click on the picture: {ws}")
        self._bring_main_forward(k, [d.window(desc.id)])
        self._choose(k, main, 1)  # Window > Description
        wait_for("Description in front after Window > Description",
                 lambda: d.active() == desc.id, 3)
        ws = k.windows()
        expect([w.id for w in ws] == sorted([main.id, desc.id]),
               f"after Window > Description: {ws}")
        d.shot("description-by-menu")
        self._choose(k, d.window(desc.id), 0)  # Window > Control
        wait_for("the main window in front after Window > Control",
                 lambda: d.active() == main.id, 3)
        ws = k.windows()
        expect([w.id for w in ws] == sorted([main.id, desc.id]),
               f"after Window > Control the Description window must stay: {ws}")
        d.shot("control-by-menu")
        expect_equal(k.read_field(NVARIABLES), "7", "count field after Window > Control")
        d.key("ctrl+q")
        status = k.exit_status(5)
        d.shot("quit-ctrl-q")
        expect_equal(status, 0, "exit status after Ctrl+Q")
        return (f"picture and Window > Description give one window (menu of "
                f"{self.window_menu_items} items); Control; Ctrl+Q status 0")

    def window_manager_close(self, k):
        k.ready()
        d, main = k.d, k.main
        k.click(CANVAS1)
        desc = self._description(k, {main.id})
        wait_for("the Description window active", lambda: d.active() == desc.id, 3)
        d.key("alt+F4")  # openbox's Close on the active window
        k.wait_windows("the Description window closed",
                       lambda ws: [w.id for w in ws] == [main.id], 3)
        expect(k.proc.poll() is None, "closing the Description window ended Kavo")
        d.shot("description-closed")
        self._bring_main_forward(k, [])
        k.click(CANVAS1)
        desc = self._description(k, {main.id})
        self._bring_main_forward(k, [d.window(desc.id)])
        d.shot("close-main-with-description")
        d.key("alt+F4")
        status = k.exit_status(5)
        d.shot("closed-main")
        expect_equal(status, 0, "exit status after closing the main window")
        return "closing Description keeps Kavo; closing main with Description open: status 0"

    SCENARIOS = [
        ("1a", "splash, then the main window after 4 s", start_timer),
        ("1b", "a key on the splash", start_key),
        ("1c", "a click on the splash", start_click),
        ("2", "typing into the count field", count_field),
        ("3", "the five- and thirteen-variable examples", examples),
        ("4", "several messages in turn", messages),
        ("5", "Description window, Window menu, Ctrl+Q", description_and_quit),
        ("5b", "closing the main window from the window manager", window_manager_close),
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

    for tool in ("Xvfb", "xauth", "openbox", "xdotool", "xclip", "xprop", "xwininfo", "import"):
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
