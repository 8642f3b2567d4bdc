#!/usr/bin/python3
"""Checks that scripts/install-deps.sh installs everything the builds and the tests used.

A machine that has built Kavo before holds packages a new user's machine lacks, so a build that
links a library or includes a header which no listed package brings passes here and fails there.
This check looks at what the builds really used:

- every library on the link lines and every header outside the project that the compilers read
  (`ninja -t commands` and `ninja -t deps` of each build folder),
- the package files behind each REQUIRED find of the CMake lists (a Config.cmake, a .pc file),
- the libraries Kavo loads by name when first used (the KAVO_*_SONAME entries of the cache),
- the programs and Python modules the tests and checks run (a table below),

finds the Debian package that owns each file (`dpkg -S`), and fails, naming the package and the
file, when that package is neither listed for that step by install-deps.sh nor pulled in by a
listed package through Depends or Pre-Depends (Recommends are not installed: install-deps.sh
passes --no-install-recommends). What a minimal Debian 12 holds already (its essential and
required packages) and what the README assumes (git, ca-certificates, sudo) counts as present.

Usage: scripts/check_deps.py [--build-dir DIR:STEP ...] [--without STEP:PACKAGE ...]
Without --build-dir it reads build/ and whichever of build-asan/ and build-fuzz/ exist.
"""

import argparse
import functools
import glob
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What a new user's machine has before install-deps.sh runs: the README asks for git and sudo
# (ca-certificates comes with cloning over https).
ASSUMED = ("git", "ca-certificates", "sudo")

# Programs the tests and checks start, with the step that needs them. Python modules are found
# through the system interpreter, which the end-to-end suite uses for python3-gi.
PROGRAMS = {
    "test": ("Xvfb", "xvfb-run", "xauth", "openbox", "dbus-daemon", "xdotool", "xclip",
             "wmctrl", "xprop", "xwininfo", "import", "convert", "pdftoppm", "clang",
             "clang++", "clang-tidy", "clang-format", "cppcheck", "appstreamcli",
             "desktop-file-validate", "cpack", "dpkg-shlibdeps", "dpkg-deb", "file", "localedef",
             "python3", "cmake", "ctest", "ninja", "pkg-config"),
    "build": ("cmake", "ninja", "g++", "pkg-config"),
}
PYTHON_MODULES = {"test": ("gi", "openpyxl")}
# Files the tests load by name rather than by linking: the accessibility bus and the typelib the
# end-to-end suite reads the tree through, and the platform plugin Kavo starts on.
DATA_FILES = {
    "test": ("/usr/libexec/at-spi-bus-launcher",
             "/usr/lib/x86_64-linux-gnu/girepository-1.0/Atspi-2.0.typelib"),
    "build": ("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so",),
}


def run(command, **kw):
    return subprocess.run(command, capture_output=True, text=True, **kw)


def listed_packages(step):
    """The packages install-deps.sh installs for a step, as the script itself prints them."""
    done = run(["sh", os.path.join(ROOT, "scripts", "install-deps.sh"), "--print", step])
    if done.returncode != 0:
        sys.exit(f"check-deps: install-deps.sh --print {step} failed: {done.stderr.strip()}")
    return done.stdout.split()


PROJECT_ROOTS = [ROOT]


def listed():
    return {step: listed_packages(step) for step in ("build", "test")}


def inside_project(path):
    if not os.path.isabs(path):
        return True
    path = os.path.abspath(path)
    return any(path.startswith(root + os.sep) for root in PROJECT_ROOTS)


def objects_step(path, default):
    """A build folder's object or target belongs to the tests when it is built under tests/,
    bench/ or a fuzz target; everything else goes into the program."""
    parts = path.split("/")
    if default == "build" and parts[0] in ("tests", "bench"):
        return "test"
    return default


def link_libraries(line):
    """The libraries a link command names: absolute .so/.a paths and -l names resolved as the
    linker would."""
    found = []
    for token in line.split():
        if token.startswith("-l") and len(token) > 2:
            name = token[2:]
            for ext in (".so", ".a"):
                path = run(["c++", f"-print-file-name=lib{name}{ext}"]).stdout.strip()
                if os.path.isabs(path):
                    found.append(path)
                    break
            else:
                found.append(f"lib{name}.so (-l{name}, not found)")
        elif token.startswith("/") and re.search(r"\.(so(\.[0-9.]+)?|a)$", token):
            found.append(token)
    return found


def ninja_files(build_dir, step):
    """(step, file, why) for the libraries linked and the headers read in one build folder."""
    needed = []
    commands = run(["ninja", "-C", build_dir, "-t", "commands"]).stdout.splitlines()
    for line in commands:
        out = re.search(r" -o (\S+)", line)
        if not out or " -c " in line:
            continue
        target = out.group(1)
        for lib in link_libraries(line):
            if not inside_project(lib):
                needed.append((objects_step(target, step), lib, f"linked into {target}"))
    target = None
    for line in run(["ninja", "-C", build_dir, "-t", "deps"]).stdout.splitlines():
        if not line.startswith(" ") and line.strip():
            target = line.split(":")[0]
        elif line.strip().startswith("/") and not inside_project(line.strip()):
            header = os.path.normpath(line.strip())
            needed.append((objects_step(target, step), header, f"included by {target}"))
    return needed


def cache_values(build_dir):
    values = {}
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"([A-Za-z0-9_]+):[A-Z]+=(.*)$", line.strip())
            if m:
                values[m.group(1)] = m.group(2)
    return values


def cmake_step(listfile):
    top = os.path.relpath(listfile, ROOT).split(os.sep)[0]
    return {"tests": "test", "bench": "bench"}.get(top, "build")


def required_finds(build_dir):
    """The package files behind each REQUIRED find of the project's CMake lists: a config
    package's Config.cmake (each component's too) and a pkg-config module's .pc file. Optional
    finds are left out: where they find nothing the build goes on without them."""
    cache = cache_values(build_dir)
    needed = []
    for listfile in glob.glob(os.path.join(ROOT, "**", "CMakeLists.txt"), recursive=True):
        if os.path.relpath(listfile, ROOT).startswith("build"):
            continue
        step = cmake_step(listfile)
        text = open(listfile, encoding="utf-8").read()
        for args in re.findall(r"find_package\(([^)]*)\)", text):
            words = args.split()
            if "REQUIRED" not in words:
                continue
            names = [words[0]]
            if "COMPONENTS" in words:
                names += [words[0] + c for c in words[words.index("COMPONENTS") + 1:]]
            for name in names:
                folder = cache.get(f"{name}_DIR", "")
                pattern = os.path.join(folder, "*[Cc]onfig.cmake")
                configs = sorted(glob.glob(pattern)) if folder else []
                if configs:
                    needed.append((step, configs[0], f"found by find_package({name})"))
        for args in re.findall(r"pkg_check_modules\(([^)]*)\)", text):
            words = args.split()
            if "REQUIRED" not in words:
                continue
            for module in [re.split(r"[<>=]", w)[0] for w in words[1:] if not w.isupper()]:
                where = run(["pkg-config", "--path", module]).stdout.strip()
                needed.append((step, where or f"{module}.pc (not found)",
                               f"found by pkg_check_modules({module})"))
    return needed


def program_files():
    """The programs, modules and loaded files of the tables above."""
    needed = []
    path = os.pathsep.join(p for p in os.environ.get("PATH", "").split(os.pathsep)
                           if p.startswith(("/usr/", "/bin", "/sbin")) and "/local/" not in p)
    for step, programs in PROGRAMS.items():
        for program in programs:
            found = shutil.which(program, path=path or "/usr/bin:/bin")
            needed.append((step, found or f"{program} (not on PATH)", f"run as {program}"))
    for step, modules in PYTHON_MODULES.items():
        for module in modules:
            done = run(["/usr/bin/python3", "-c", f"import {module}; print({module}.__file__)"])
            where = done.stdout.strip() if done.returncode == 0 else f"{module} (not importable)"
            needed.append((step, where, f"imported by the tests as {module}"))
    for step, files in DATA_FILES.items():
        for name in files:
            needed.append((step, name, "loaded at run time"))
    return needed


def alternatives(path):
    """The names dpkg may know a file by on a merged-/usr system."""
    names = [path]
    real = os.path.realpath(path)
    if real != path:
        names.append(real)
    for name in list(names):
        for a, b in (("/usr/lib/", "/lib/"), ("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/")):
            if name.startswith(a):
                names.append(b + name[len(a):])
            elif name.startswith(b):
                names.append(a + name[len(b):])
    return names


def owners(paths):
    """{path: set of packages} for each path dpkg knows; paths it does not know are left out."""
    queries = sorted({name for path in paths for name in alternatives(path)
                      if name.startswith("/")})
    known = {}
    for start in range(0, len(queries), 500):
        done = run(["dpkg-query", "-S", *queries[start:start + 500]])
        for line in done.stdout.splitlines():
            if line.startswith("diversion"):
                continue
            packages, _, name = line.partition(": ")
            pkgs = {p.strip().split(":")[0] for p in packages.split(",")}
            known.setdefault(name.strip(), set()).update(pkgs)
    result = {}
    for path in paths:
        for name in alternatives(path):
            if name in known:
                result[path] = known[name]
                break
    return result


def base_packages():
    """What a minimal Debian 12 holds before install-deps.sh: its essential and required
    packages, and what the README assumes."""
    done = run(["dpkg-query", "-W", "-f", "${Package}\t${Essential}\t${Priority}\n"])
    base = {line.split("\t")[0] for line in done.stdout.splitlines()
            if "\tyes\t" in line or line.endswith("\trequired")}
    return base | set(ASSUMED) | {"apt"}


def depends(packages):
    """{package: [what it Depends or Pre-Depends on]} through apt-cache depends. Of a choice
    (a | b) only the first is taken, as apt takes it on a machine that has neither; a virtual
    package stands for its first provider."""
    done = run(["apt-cache", "depends", "--no-recommends", "--no-suggests", "--no-conflicts",
                "--no-breaks", "--no-replaces", "--no-enhances", *sorted(packages)])
    result, current, choice, virtual = {}, None, False, False
    for line in done.stdout.splitlines():
        if not line.startswith(" "):
            current = line.strip().strip("<>").split(":")[0]
            result.setdefault(current, [])
            choice = virtual = False
            continue
        m = re.match(r"\s*(\|?)(Depends|PreDepends): (<?)([^>\s]+)>?", line)
        if m:
            first_of_choice = not choice
            choice = m.group(1) == "|"
            virtual = m.group(3) == "<"
            if first_of_choice and not virtual:
                result[current].append(m.group(4).split(":")[0])
            virtual = virtual and first_of_choice
        elif virtual and current is not None:
            result[current].append(line.strip().split(":")[0])
            virtual = False
    return result


@functools.lru_cache(maxsize=None)
def closure_of(packages):
    seen, frontier = set(), set(packages)
    while frontier:
        seen |= frontier
        found = depends(frontier)
        frontier = {d for deps in found.values() for d in deps} - seen
    return frozenset(seen)


def closure(packages):
    """Every package a list pulls in through Depends and Pre-Depends, the list included."""
    return closure_of(frozenset(packages))


def problems(needed, lists):
    """The faults: for each step, each file whose owner the step's list does not bring."""
    base = closure(base_packages())
    owned = owners([path for _, path, _ in needed])
    reached = {step: closure(pkgs) | base for step, pkgs in lists.items()}
    faults, seen = [], set()
    for step, path, why in needed:
        if (step, path) in seen:
            continue
        seen.add((step, path))
        if path not in owned:
            faults.append(f"{step}: {path} ({why}) belongs to no Debian package")
        elif not owned[path] & reached[step]:
            names = ", ".join(sorted(owned[path]))
            faults.append(f"{step}: {path} ({why}) comes from {names}, which "
                          f"scripts/install-deps.sh {step} neither lists nor pulls in "
                          f"through Depends")
    return faults


def default_build_dirs():
    """build/ (the program and the tests), and the sanitizer and fuzzing builds where the test
    command has made them."""
    dirs = [(os.path.join(ROOT, "build"), "build")]
    return dirs + [(os.path.join(ROOT, d), "test") for d in ("build-asan", "build-fuzz")
                   if os.path.exists(os.path.join(ROOT, d, "build.ninja"))]


def build_files(build_dir, step):
    """(step, file, why) for what one build folder linked and included; its own sources and
    what it generated are the project's."""
    cache = cache_values(build_dir)
    PROJECT_ROOTS.extend([os.path.abspath(build_dir), cache.get("CMAKE_HOME_DIRECTORY", ROOT)])
    return ninja_files(build_dir, step)


def loaded_libraries(build_dir):
    """The libraries Kavo loads by name when it first needs them rather than linking them (the
    build records each one's SONAME as a KAVO_*_SONAME cache entry), found as the system's
    loader finds them."""
    cache = cache_values(build_dir)
    known = {}
    for line in run(["/sbin/ldconfig", "-p"]).stdout.splitlines():
        name, _, path = line.strip().partition(" => ")
        known.setdefault(name.split(" ")[0], path)
    return [("build", known.get(soname, f"{soname} (not found by the loader)"),
             f"loaded by Kavo as {soname}")
            for key, soname in sorted(cache.items()) if re.fullmatch(r"KAVO_\w+_SONAME", key)]


def gather(build_dirs):
    """(step, file, why) for everything the builds and tests use."""
    needed = []
    for build_dir, step in build_dirs:
        needed += build_files(build_dir, step)
    first = build_dirs[0][0]
    return needed + required_finds(first) + loaded_libraries(first) + program_files()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", action="append", default=[],
                        help="a build folder and the step it serves, DIR:STEP")
    parser.add_argument("--without", action="append", default=[],
                        help="check the lists as if STEP:PACKAGE were not in them")
    args = parser.parse_args()
    dirs = [tuple(d.rsplit(":", 1)) for d in args.build_dir]
    dirs = dirs or default_build_dirs()
    for build_dir, _ in dirs:
        if not os.path.exists(os.path.join(build_dir, "build.ninja")):
            sys.exit(f"check-deps: no build in {build_dir}; build first (scripts/test.sh)")
    lists = listed()
    for item in args.without:
        step, _, package = item.partition(":")
        lists[step] = [p for p in lists[step] if p != package]
    needed = gather(dirs)
    faults = problems(needed, lists)
    for fault in faults:
        print(f"check-deps: {fault}")
    files = len({path for _, path, _ in needed})
    if faults:
        print(f"check-deps: FAILED: {len(faults)} of the {files} files the builds and tests use "
              "come from packages install-deps.sh does not install")
        return 1
    print(f"check-deps: the {files} files the builds and tests use all come from packages "
          "install-deps.sh installs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
