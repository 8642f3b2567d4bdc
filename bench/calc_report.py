#!/usr/bin/env python3
"""Prints the computation's benchmark figures beside their floors, as ratios. Figures only:
nothing here is held against a goal.

Reads the JSON that kavo_calc_bench writes with --benchmark_out_format=json, run with
repetitions; takes the median of each benchmark's repetitions (real time).

Usage: calc_report.py RESULTS.json
"""
import json
import sys


def medians(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    found = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        seconds = b["real_time"] * scale
        # A median aggregate wins over a lone run of the same name.
        if b.get("run_type") == "aggregate" or name not in found:
            found[name] = seconds
    return found, data.get("context", {})


def time_text(seconds):
    if seconds < 1e-6:
        return f"{seconds * 1e9:9.1f} ns"
    if seconds < 1e-3:
        return f"{seconds * 1e6:9.2f} us"
    return f"{seconds * 1e3:9.3f} ms"


def main():
    m, context = medians(sys.argv[1])
    reps = ""
    for b in json.load(open(sys.argv[1], encoding="utf-8"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            reps = f", median of {b.get('repetitions', '?')} repetitions"
            break
    print(f"Computation (Google Benchmark, real time{reps}; "
          f"{context.get('num_cpus', '?')} CPUs reported)")
    print(f"  {'':48} {'Kavo':>12} {'floor':>12} {'ratio':>8}")

    def row(what, kavo, floor):
        print(f"  {what:48} {time_text(kavo):>12} {time_text(floor):>12} {kavo / floor:8.2f}")

    for n in (2, 10, 99):
        row(f"CalculateCongruence, N = {n} ({n}-line columns)", m[f"BM_Calculate/{n}"],
            m[f"BM_FloorFromChars/{n}"])
    print("    floor: the same 2N numbers read with std::from_chars into arrays, summed")
    for lines in (100_000, 1_000_000):
        kavo = m[f"BM_CalculatePaste/{lines}"]
        row(f"pasted {lines:,} lines, N = 99, vs reading all", kavo,
            m[f"BM_FloorFromCharsPaste/{lines}"])
        row(f"pasted {lines:,} lines, N = 99, vs one copy", kavo,
            m[f"BM_FloorCopyPaste/{lines}"])
    small, big = m["BM_CalculatePaste/100000"], m["BM_CalculatePaste/1000000"]
    print(f"  growth 100,000 -> 1,000,000 lines: time x{big / small:.2f} for x10 the text; "
          f"cost per byte x{big / small / 10:.2f} (1.00 is linear)")

    frame = 1 / 60
    for n in (5, 8, 13, 99):
        row(f"report and its text, N = {n}, vs one 60 Hz frame", m[f"BM_Report/{n}"], frame)
    print("    (the Report window redoes both after every calculation while it is open)")

    total = m["BM_Calculate/99"]
    print("  where one calculation at N = 99 goes (both columns):")
    for name, what in (("BM_PartReadRows", "ReadRows: rows, 198 conversions, sums"),
                       ("BM_PartTextToNumber", "  TextToNumber, 198 fields"),
                       ("BM_PartEchoText", "EchoText (with the plain texts below)"),
                       ("BM_PartPlainText", "  PlainText, 198 values")):
        print(f"    {what:46} {time_text(m[name]):>12} {m[name] / total:8.0%} of the whole")


if __name__ == "__main__":
    main()
