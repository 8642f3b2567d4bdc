#!/usr/bin/python3
"""The check that install-deps.sh installs what the builds use, run against a real build folder
and the real package database: the lists as they are pass; a list that has lost a package the
link needs, or that has only a package's recommendation of it, is refused with the package and
the file named.

Kavo itself loads libxlsxwriter when it first saves a workbook, but the fuzzing build links it
as its pkg-config file says (-lxlsxwriter -lz), and libxlsxwriter-dev does not depend on
zlib1g-dev. A small project that links it the same way, built here with the same find, stands
for that link, so that the case holds before the fuzzing build exists."""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_deps  # noqa: E402

# (case, the build it looks at, packages taken out of a step's list, what the report must say)
CASES = [
    ("the lists as they are", "kavo", [], []),
    ("a link of libxlsxwriter as its pkg-config file asks, without zlib1g-dev", "workbook",
     [("build", "zlib1g-dev")],
     ["build: /usr/lib/x86_64-linux-gnu/libz.so (linked into workbook) comes from zlib1g-dev"]),
    ("the tests without python3-openpyxl, which only the workbook reader imports", "kavo",
     [("test", "python3-openpyxl")],
     ["test: /usr/lib/python3/dist-packages/openpyxl/__init__.py (imported by the tests as "
      "openpyxl) comes from python3-openpyxl"]),
    ("the tests without xauth, which xvfb only recommends", "kavo", [("test", "xauth")],
     ["test: /usr/bin/xauth (run as xauth) comes from xauth"]),
]


WORKBOOK_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(workbook CXX)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
add_executable(workbook main.cpp)
target_link_libraries(workbook PRIVATE PkgConfig::XLSXWRITER)
"""
WORKBOOK_MAIN = """#include <xlsxwriter.h>
int main() { return workbook_new(nullptr) == nullptr ? 0 : 1; }
"""


def workbook_build(scratch):
    """A build folder whose one link names libxlsxwriter as its pkg-config file does."""
    source, build = os.path.join(scratch, "src"), os.path.join(scratch, "build")
    os.makedirs(source)
    for name, text in (("CMakeLists.txt", WORKBOOK_PROJECT), ("main.cpp", WORKBOOK_MAIN)):
        with open(os.path.join(source, name), "w", encoding="utf-8") as f:
            f.write(text)
    for command in (["cmake", "-S", source, "-B", build, "-G", "Ninja"],
                    ["cmake", "--build", build]):
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"FAIL the workbook project did not build:\n{done.stdout}{done.stderr}")
    return build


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

    scratch = tempfile.TemporaryDirectory()
    needed = {"kavo": check_deps.gather([(args.build_dir, "build")]),
              "workbook": check_deps.build_files(workbook_build(scratch.name), "build")}
    passed = failed = 0
    for case, build, without, expected in CASES:
        lists = check_deps.listed()
        for step, package in without:
            assert package in lists[step], f"{package} is not in the {step} list"
            lists[step] = [p for p in lists[step] if p != package]
        faults = check_deps.problems(needed[build], lists)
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
