#!/bin/sh
# Installs, from Debian's packages, everything Kavo needs to build, run and pass its tests.
# Works as root, or as an ordinary user through sudo.
set -eu

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# What the program needs to build and run.
# libxlsxwriter's pkg-config file links -lz (a link of it, as the fuzzing build's, needs libz.so),
# but its -dev package does not depend on zlib1g-dev.
BUILD="g++ cmake ninja-build pkgconf qt6-base-dev qt6-qpa-plugins libgl-dev libvulkan-dev libxcb1-dev
  libeigen3-dev liblapack-dev libxlsxwriter-dev zlib1g-dev fonts-dejavu-core fonts-liberation2"
# What the tests need on top: test frameworks, a real X server with a window manager,
# key, mouse and clipboard drivers, a D-Bus session with the accessibility bus and its Python
# client (the end-to-end suite finds controls by name), a reader of workbooks (the Compare
# window's saved results are read back through it), checkers, fuzzing, and packaging tools.
TEST="python3 python3-openpyxl libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox xdotool xclip wmctrl
  x11-utils imagemagick dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  clang libclang-rt-14-dev clang-tidy clang-format cppcheck
  appstream desktop-file-utils dpkg-dev file poppler-utils locales"
# What the benchmarks need on top: R with psych and GPArotation, the peers the comparison of
# solutions and its oblique rotation are timed against. Only scripts/bench.sh asks for these;
# the tests never need R.
BENCH="r-base-core r-cran-psych r-cran-gparotation"

# --print STEP lists a step's packages and installs nothing: scripts/check_deps.py reads the lists
# from here, so that they are written once.
print=""
if [ "${1:-}" = --print ]; then
    print=yes
    shift
fi

case "${1:-build}" in
build) packages=$BUILD ;;
test) packages="$BUILD $TEST" ;;
bench) packages="$BUILD $TEST $BENCH" ;;
*) echo "usage: $0 [--print] [build|test|bench]" >&2; exit 2 ;;
esac

if [ -n "$print" ]; then
    echo $packages
    exit 0
fi

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    run_as_root apt-get -o DPkg::Lock::Timeout=600 update -q
    run_as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing
fi

# The computation's tests read and write numbers under a locale whose decimal mark is a comma,
# to show that the point stays the point: make one where the machine has none.
if [ "${1:-build}" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    run_as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
