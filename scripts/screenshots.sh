#!/bin/sh
# Takes the pictures of the Report and Compare windows in docs/ from the built program: runs
# build/app/Kavo on its own Xvfb with openbox, types each worked example of the help into the
# main window with real key events, presses Calculate and Ctrl+R, and saves the Report window as
# PNG; then pastes the end-to-end suite's two five-factor solutions into the Compare window,
# compares them and saves that window once its chance baseline has run. Needs a
# build in build/ (the dev preset; scripts/test.sh makes one), xvfb, openbox, xdotool and
# imagemagick, xclip (scripts/install-deps.sh test).
#
# Usage: scripts/screenshots.sh [OUT_DIR]   (default: the repository's docs/)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
kavo="$here/../build/app/Kavo"
out=${1:-"$here/../docs"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -x "$kavo" ] || { echo "screenshots: no $kavo; build first" >&2; exit 1; }

if [ -z "${KAVO_SCREENSHOTS_INNER:-}" ]; then
    KAVO_SCREENSHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1280x24" "$0" "$out"
fi

# On the Xvfb from here on.
export LC_ALL=C.UTF-8
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT INT TERM
# Until the window manager has taken the screen, a window could not be minimised.
timeout 20 sh -c 'until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    sleep 0.2; done'

# Waits (at most 20 s) for a visible window of the process whose title matches; prints its id.
window() {
    timeout 20 sh -c 'until id=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null |
        head -n 1) && [ -n "$id" ]; do sleep 0.2; done; echo "$id"' sh "$1" "$2"
}

# Types the lines of a column, Return between them.
column() {
    first=1
    for value in "$@"; do
        [ "$first" -eq 1 ] || xdotool key --delay 40 Return
        xdotool type --delay 40 -- "$value"
        first=0
    done
}

# Starts Kavo and hands the splash over to the calculator with a key press; sets pid and main.
start_kavo() {
    "$kavo" >/dev/null 2>&1 &
    pid=$!
    # The splash gives way to the calculator at a key press.
    window "$pid" '' >/dev/null
    sleep 0.5
    xdotool key space
    main=$(window "$pid" '^Kavo')
    xdotool windowactivate --sync "$main"
    sleep 0.5
}

# shot NAME COUNT "FACTOR 1 LOADINGS" "FACTOR 2 LOADINGS"
shot() {
    start_kavo
    # The count field has the focus; Tab walks Factor 1, Factor 2, the result, Clear, Calculate.
    xdotool type --delay 40 -- "$2"
    xdotool key --delay 40 Tab
    # shellcheck disable=SC2086
    column $3
    xdotool key --delay 40 Tab
    # shellcheck disable=SC2086
    column $4
    xdotool key --delay 40 Tab Tab Tab space
    sleep 0.5
    xdotool key ctrl+r
    report=$(window "$pid" '^Report')
    # The calculator steps aside, so that nothing covers the window in the picture.
    xdotool windowmove --sync "$main" 1000 0
    xdotool windowactivate --sync "$report"
    sleep 1
    import -window "$report" "$out/$1"
    echo "$out/$1"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

shot report-five.png 5 ".996 .007 .982 .449 -.004" ".981 .015 .963 .524 -.022"
shot report-thirteen.png 13 \
    "-.089 .004 -.090 .090 .801 .809 .901 .591 .919 .164 .077 -.177 -.061" \
    ".248 .089 -.011 .121 .324 .214 .243 .291 .198 .757 .651 .703 .619"

# The two solutions of the end-to-end suite, as a spreadsheet block (A) and as R prints (B).
solution() {
    /usr/bin/python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import e2e
rows = e2e.COMPARE_A if sys.argv[2] == "A" else e2e.COMPARE_B
sys.stdout.write("".join("\t".join(r) + "\n" for r in rows))' "$here/../tests/e2e" "$1"
}

# Pastes text from the clipboard into the field that has the focus.
paste() {
    printf '%s' "$1" | xclip -selection clipboard
    sleep 0.3
    xdotool key ctrl+v
    sleep 0.3
}

# compare_shot NAME [WIDTH HEIGHT]: the Compare window at its first size, or resized to this.
compare_shot() {
    start_kavo
    xdotool key ctrl+l
    compare=$(window "$pid" '^Compare')
    xdotool windowmove --sync "$main" 1700 0
    if [ $# -ge 3 ]; then
        xdotool windowmove --sync "$compare" 0 0
        xdotool windowsize --sync "$compare" "$2" "$3"
    fi
    xdotool windowactivate --sync "$compare"
    sleep 0.5
    # The focus opens in Solution A; Tab goes on to Solution B, then to Blank cells as 0, the
    # Rotation menu (Down chooses the oblique rotation), the random starts and Compare.
    paste "$(solution A)"
    xdotool key --delay 40 Tab
    paste "$(solution B)"
    xdotool key --delay 40 Tab Tab Down Tab Tab space
    sleep 3 # the baseline of 1,000 draws takes a fraction of that
    import -window "$compare" "$out/$1"
    echo "$out/$1"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

compare_shot compare.png
# At its smallest (the window manager keeps it at its least size) and grown to 1600 x 1200.
compare_shot compare-smallest.png 400 300
compare_shot compare-1600x1200.png 1600 1200

# Six waves of a questionnaire of 12 items and 3 factors, the fifth with its third factor lost
# to noise, each as a spreadsheet block with item names and a header.
wave() {
    /usr/bin/python3 - "$1" <<'PY'
import random, sys
s = int(sys.argv[1])
rng = random.Random(100 + s)
print("\tExtra\tAgree\tConsc")
for i in range(12):
    row = [round(rng.uniform(.55, .8) if j == i % 3 else rng.uniform(-.12, .12), 3) for j in range(3)]
    if s == 5:
        row[2] = round(rng.uniform(-.5, .5), 3)
    print("item%d\t%s" % (i + 1, "\t".join(str(v) for v in row)))
PY
}

many_shot() {
    start_kavo
    xdotool key ctrl+shift+l
    many=$(window "$pid" '^Compare Many')
    xdotool windowmove --sync "$main" 1200 0
    xdotool windowactivate --sync "$many"
    sleep 0.5
    waves=$(mktemp -d)
    for s in 1 2 3 4 5 6; do
        wave "$s" >"$waves/$s.tsv"
        xclip -selection clipboard <"$waves/$s.tsv"
        sleep 0.3
        xdotool windowactivate --sync "$many" key ctrl+shift+v
        sleep 0.5
    done
    xdotool windowactivate --sync "$many" key ctrl+Return
    sleep 3
    # The third page, Factor congruence, by its tab.
    eval "$(xdotool getwindowgeometry --shell "$many")"
    xdotool mousemove --window "$many" 215 318 click 1
    sleep 1
    import -window "$many" "$out/$1"
    echo "$out/$1"
    rm -rf "$waves"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

many_shot many.png
