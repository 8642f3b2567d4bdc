#!/bin/sh
# Kavo as users get it: installs the built tree into a scratch root and validates the desktop
# entry, the AppStream entry and the icons; then builds the Debian package, installs it with
# apt, starts the installed program on the offscreen platform, and removes the package again.
# Needs the build in build/ (scripts/test.sh makes it first) and root, or sudo.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build

say() { echo "package: $*"; }
fail() {
    echo "package: FAILED: $*" >&2
    exit 1
}

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

installed() {
    dpkg-query -W -f='${Status}' kavo 2>/dev/null | grep -q "install ok installed"
}

[ -x "$build/app/Kavo" ] || fail "no built program at build/app/Kavo; build first (scripts/test.sh)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in build/CMakeCache.txt"
appid=org.kavoauthors.Kavo

# The package test changes the machine; it must not take over a Kavo that someone installed.
if installed || [ -e /usr/bin/Kavo ]; then
    fail "Kavo is already installed here (package kavo or /usr/bin/Kavo); remove it first"
fi

scratch=$(mktemp -d)
chmod 755 "$scratch" # apt reads the package as its own unprivileged user
kavo_pid=""
we_installed=""
cleanup() {
    if [ -n "$kavo_pid" ] && kill -0 "$kavo_pid" 2>/dev/null; then
        kill "$kavo_pid" 2>/dev/null || true
        wait "$kavo_pid" 2>/dev/null || true
    fi
    if [ -n "$we_installed" ] && installed; then
        say "removing the package left behind"
        run_as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q kavo >/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# 1. The install rules, into a scratch root.
dest=$scratch/root
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install"; }
say "installed the build tree into a scratch root"

for f in usr/bin/Kavo usr/share/applications/kavo.desktop \
    "usr/share/metainfo/$appid.metainfo.xml"; do
    [ -f "$dest/$f" ] || fail "not installed: /$f"
done
[ -x "$dest/usr/bin/Kavo" ] || fail "/usr/bin/Kavo is not executable"
for size in 16 24 32 48 64 128 256; do
    icon=usr/share/icons/hicolor/${size}x${size}/apps/kavo.png
    [ -f "$dest/$icon" ] || fail "not installed: /$icon"
    file "$dest/$icon" | grep -q "PNG image data, $size x $size," ||
        fail "/$icon is not a $size x $size PNG: $(file -b "$dest/$icon")"
done
say "program, desktop entry, AppStream entry and 7 icon sizes are in place"

desktop-file-validate "$dest/usr/share/applications/kavo.desktop" ||
    fail "desktop-file-validate kavo.desktop"
say "desktop-file-validate: no errors"
appstreamcli validate --no-net "$dest/usr/share/metainfo/$appid.metainfo.xml" ||
    fail "appstreamcli validate $appid.metainfo.xml"
# The tree as a software centre reads it: file name and id, the desktop entry it launches.
appstreamcli validate-tree --no-net "$dest" || fail "appstreamcli validate-tree"
grep -q "<release version=\"$version\" date=\"" "$dest/usr/share/metainfo/$appid.metainfo.xml" ||
    fail "the AppStream entry has no release $version"
say "appstreamcli: valid, release $version"

# 2. The Debian package.
(cd "$build" && cpack -G DEB -B "$scratch/pkg") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$scratch/pkg/kavo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb")"
chmod 644 "$deb"
say "cpack made $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = kavo ] || fail "the package is not named kavo"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
say "depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6; do
    echo "$depends" | grep -q "\b$lib\b" || fail "shlibdeps found no dependency on $lib"
done
# Qt loads its platform plugins at run time, where shlibdeps cannot see them: the packages
# that hold the xcb and offscreen plugins must be among the dependencies all the same.
for plugin in libqxcb.so libqoffscreen.so; do
    owner=$(dpkg -S "*/qt6/plugins/platforms/$plugin" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no Debian package holds the Qt platform plugin $plugin"
    echo "$depends" | grep -q "\b$owner\b" ||
        fail "the package does not depend on $owner, which holds $plugin"
done
say "the platform plugins' packages are dependencies"

run_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get install $(basename "$deb")"; }
we_installed=yes
installed || fail "apt-get installed no package kavo"
for f in /usr/bin/Kavo /usr/share/applications/kavo.desktop \
    /usr/share/icons/hicolor/64x64/apps/kavo.png "/usr/share/metainfo/$appid.metainfo.xml"; do
    [ -f "$f" ] || fail "the package did not install $f"
done
say "apt-get installed kavo $version"

# The splash is up for its first 4 seconds and then hands over to the main window: the
# program must live through both.
QT_QPA_PLATFORM=offscreen /usr/bin/Kavo >"$scratch/kavo.log" 2>&1 &
kavo_pid=$!
sleep 2
kill -0 "$kavo_pid" 2>/dev/null || { cat "$scratch/kavo.log" >&2; fail "Kavo ended during its splash"; }
say "the installed Kavo runs on the offscreen platform: splash after 2 s"
sleep 3
kill -0 "$kavo_pid" 2>/dev/null ||
    { cat "$scratch/kavo.log" >&2; fail "Kavo ended when its splash handed over"; }
say "still running after the hand-over to the main window at 5 s"
kill "$kavo_pid"
wait "$kavo_pid" 2>/dev/null || true
kavo_pid=""
if grep -q -i -E "fatal|could not|failed|segmentation" "$scratch/kavo.log"; then
    cat "$scratch/kavo.log" >&2
    fail "Kavo reported a problem"
fi

run_as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q kavo >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get remove kavo"; }
installed && fail "kavo is still installed after apt-get remove"
for f in /usr/bin/Kavo /usr/share/applications/kavo.desktop "/usr/share/metainfo/$appid.metainfo.xml"; do
    [ ! -e "$f" ] || fail "$f is left after apt-get remove"
done
we_installed=""
say "apt-get removed kavo; nothing of it is left"
echo "package: ok"
