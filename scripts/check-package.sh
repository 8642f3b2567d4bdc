#!/bin/sh
# Kavo as users get it: installs the built tree into a scratch root and validates the desktop
# entry, the AppStream entry and the icons; then builds the Debian package, installs it with
# apt, starts the installed program on the offscreen platform, and removes the package again.
# On a machine where Kavo is installed already, that Kavo is left as it is: the package is then
# unpacked into a scratch root (dpkg -x) and started from there, and the script says that the
# install with apt was not tried. Needs the build in build/ (scripts/test.sh makes it first) and
# root, or sudo.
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

apt_get() {
    run_as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

installed() {
    dpkg-query -W -f='${Status}' kavo 2>/dev/null | grep -q "install ok installed"
}

[ -x "$build/app/Kavo" ] || fail "no built program at build/app/Kavo; build first (scripts/test.sh)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in build/CMakeCache.txt"
appid=org.kavoauthors.Kavo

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
        apt_get remove -y -q kavo >/dev/null || true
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
# The workbook library is loaded when a workbook is first saved, where shlibdeps cannot see it.
owner=$(dpkg -S "*/libxlsxwriter.so.[0-9]*" 2>/dev/null | head -n 1 | cut -d: -f1)
[ -n "$owner" ] || fail "no Debian package holds libxlsxwriter"
echo "$depends" | grep -q "\b$owner\b" || fail "the package does not depend on $owner"
say "the platform plugins' and the workbook library's packages are dependencies"

# 3. The package on the machine. Two runs of this check at once would install and remove the
# same package under each other: they take turns.
exec 9>/tmp/kavo-check-package.lock
flock -w 900 9 || fail "another package check has held its lock for 15 minutes"

# The splash is up for its first 4 seconds and then hands over to the main window: the
# program must live through both.
run_briefly() {
    QT_QPA_PLATFORM=offscreen "$1" >"$scratch/kavo.log" 2>&1 &
    kavo_pid=$!
    sleep 2
    kill -0 "$kavo_pid" 2>/dev/null ||
        { cat "$scratch/kavo.log" >&2; fail "Kavo ended during its splash"; }
    say "$2 Kavo runs on the offscreen platform: splash after 2 s"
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
}

installed_files="usr/bin/Kavo usr/share/applications/kavo.desktop
  usr/share/icons/hicolor/64x64/apps/kavo.png usr/share/metainfo/$appid.metainfo.xml"

if installed || [ -e /usr/bin/Kavo ]; then
    # Someone's Kavo: not ours to replace or remove.
    say "Kavo is installed on this machine (package kavo or /usr/bin/Kavo) and stays as it is:"
    say "the install with apt-get is NOT tried here; the package is unpacked into a scratch root"
    unpacked=$scratch/unpacked
    dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x $(basename "$deb")"
    for f in $installed_files; do
        [ -f "$unpacked/$f" ] || fail "the package holds no /$f"
    done
    say "the package unpacks its program, desktop entry, icons and AppStream entry"
    run_briefly "$unpacked/usr/bin/Kavo" "the unpacked"
    echo "package: ok (unpacked, not installed: Kavo is installed on this machine)"
    exit 0
fi

apt_get install -y -q --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get install $(basename "$deb")"; }
we_installed=yes
installed || fail "apt-get installed no package kavo"
for f in $installed_files; do
    [ -f "/$f" ] || fail "the package did not install /$f"
done
say "apt-get installed kavo $version"

run_briefly /usr/bin/Kavo "the installed"

apt_get remove -y -q kavo >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get remove kavo"; }
installed && fail "kavo is still installed after apt-get remove"
for f in $installed_files; do
    [ ! -e "/$f" ] || fail "/$f is left after apt-get remove"
done
we_installed=""
say "apt-get removed kavo; nothing of it is left"
echo "package: ok"
