#!/usr/bin/env python3
"""Start-up and hand-over figures of Kavo against a bare Qt Widgets program.

Starts its own Xvfb (the first free display) with openbox, then runs the two probes one after
the other, alternating which goes first, for the given number of rounds after a few warm-up
rounds that are not counted. Each probe prints one JSON line (see bench/probe.h); the runner
stamps the launch time on CLOCK_MONOTONIC just before it spawns the probe and passes it in
KAVO_BENCH_LAUNCH_NS, and takes the peak resident memory of each probe from wait4().

Usage: startup.py KAVO_PROBE BARE_PROBE [--runs N] [--warmup N]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_display(work):
    """Starts Xvfb on a free display and openbox on it; returns (display, processes)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                raise RuntimeError("Xvfb did not start; see " + os.path.join(work, "xvfb.log"))
            number += chunk
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display)
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                          stderr=open(os.path.join(work, "openbox.log"), "w"))
    for _ in range(100):  # up to 10 s for the window manager to take the screen
        if subprocess.run(["wmctrl", "-m"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.1)
    else:
        raise RuntimeError("openbox did not start")
    return display, [wm, xvfb]


def run_probe(path, env, work):
    """Runs one probe; returns its figures plus ru_maxrss_kb, or None when it failed."""
    out_path, err_path = os.path.join(work, "probe.out"), os.path.join(work, "probe.err")
    with open(out_path, "w") as out, open(err_path, "w") as err:
        launch = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        child = subprocess.Popen([path], env=dict(env, KAVO_BENCH_LAUNCH_NS=str(launch)),
                                 stdout=out, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    with open(out_path) as out:
        lines = [line for line in out if line.startswith("{")]
    if child.returncode != 0 or not lines:
        with open(err_path) as err:
            sys.stderr.write(f"{os.path.basename(path)} failed ({child.returncode}):\n{err.read()}")
        return None
    figures = json.loads(lines[-1])
    figures["ru_maxrss_kb"] = usage.ru_maxrss
    return figures


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kavo")
    parser.add_argument("bare")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--warmup", type=int, default=2)
    args = parser.parse_args()

    for tool in ("Xvfb", "openbox", "wmctrl"):
        if not shutil.which(tool):
            sys.exit(f"startup.py: {tool} is missing (scripts/install-deps.sh test installs it)")

    work = tempfile.mkdtemp(prefix="kavo-startup.")
    display, servers = start_display(work)
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    env.setdefault("XDG_RUNTIME_DIR", work)
    results = {"kavo": [], "bare": []}
    try:
        for round_ in range(args.warmup + args.runs):
            order = ("kavo", "bare") if round_ % 2 == 0 else ("bare", "kavo")
            for which in order:
                figures = run_probe(getattr(args, which), env, work)
                if figures is None:
                    sys.exit(1)
                if round_ >= args.warmup:
                    results[which].append(figures)
    finally:
        for p in servers:
            p.terminate()
            p.wait()
        shutil.rmtree(work, ignore_errors=True)

    kavo, bare = results["kavo"], results["bare"]
    print(f"Start-up under Xvfb {display} with openbox: {args.runs} runs of each probe, "
          f"alternated, after {args.warmup} warm-up rounds; median [quartiles]")
    print(f"  {'':50} {'Kavo':>22} {'bare window':>22} {'ratio':>6}  goal")

    def row(what, key, scale=1.0, unit="ms", goal=""):
        k = quartiles([f[key] * scale for f in kavo])
        b = quartiles([f[key] * scale for f in bare])
        cell = lambda q: f"{q[1]:7.1f} [{q[0]:6.1f}-{q[2]:6.1f}]"
        print(f"  {what + ' (' + unit + ')':50} {cell(k):>22} {cell(b):>22} {k[1] / b[1]:6.2f}  "
              f"{goal}")

    row("launch to main()", "main_ms")
    row("launch to the application object made", "app_ms")
    row("launch to first window made and shown", "made_ms")
    row("launch to first paint event in that window", "paint_ms")
    row("launch to first paint done (frame drawn)", "frame_ms", goal="<= 1.15")
    row("peak memory at first frame, VmHWM", "hwm_kb", 1 / 1024, "MiB", "<= 1.15")
    row("resident memory at first frame, VmRSS", "rss_kb", 1 / 1024, "MiB")
    row("peak memory of the whole run, ru_maxrss", "ru_maxrss_kb", 1 / 1024, "MiB")
    print("Hand-over: splash dismissed (Kavo: AboutWnd::Timer1_Action) / first window hidden "
          "(bare),")
    print("  to the next window's first paint (Kavo: main window; bare: eleven plain widgets)")
    row("to its first paint event", "hand_paint_ms")
    row("to its first paint done (frame drawn)", "hand_frame_ms", goal="<= 1.5")


if __name__ == "__main__":
    main()
