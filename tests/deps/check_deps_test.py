#!/usr/bin/python3
"""The check that install-deps.sh installs what the builds use, run against a real build folder
and the real package database: the lists as they are pass; a list that has lost a package the
link needs, or that has only a package's recommendation of it, is refused with the package and
the file named."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_deps  # noqa: E402

# (case, packages taken out of a step's list, what the report must say)
CASES = [
    ("the lists as they are", [], []),
    ("the tests without python3-openpyxl, which only the workbook reader imports",
     [("test", "python3-openpyxl")],
     ["test: /usr/lib/python3/dist-packages/openpyxl/__init__.py (imported by the tests as "
      "openpyxl) comes from python3-openpyxl"]),
    ("the tests without xauth, which xvfb only recommends", [("test", "xauth")],
     ["test: /usr/bin/xauth (run as xauth) comes from xauth"]),
]


def recommends(package, other):
    out = subprocess.run(["apt-cache", "depends", package], capture_output=True, text=True).stdout
    return any(line.strip() == f"Recommends: {other}" for line in out.splitlines())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()

    # The last case means what it says only while Debian's xvfb recommends xauth and does not
    # depend on it.
    if not recommends("xvfb", "xauth") or "xauth" in check_deps.closure(["xvfb"]):
        print("FAIL xvfb no longer only recommends xauth: choose another recommended package")
        print("0 passed, 1 failed")
        return 1

    needed = check_deps.gather([(args.build_dir, "build")])
    passed = failed = 0
    for case, without, expected in CASES:
        lists = check_deps.listed()
        for step, package in without:
            assert package in lists[step], f"{package} is not in the {step} list"
            lists[step] = [p for p in lists[step] if p != package]
        faults = check_deps.problems(needed, lists)
        ok = (not faults) if not expected else (
            len(faults) == len(expected) and all(any(e in f for f in faults) for e in expected))
        print(("PASS " if ok else "FAIL ") + case)
        if not ok:
            print("  expected: " + ("no fault" if not expected else "; ".join(expected)))
            print("  got:      " + ("no fault" if not faults else "\n            ".join(faults)))
        passed += ok
        failed += not ok
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
