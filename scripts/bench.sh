#!/bin/sh
# Builds and runs Kavo's benchmarks and prints every figure beside its floor, as a ratio:
# start-up and hand-over against a bare Qt program (under its own Xvfb with openbox), the
# computation against std::from_chars and a plain copy, Calculate in the window against Qt
# setting the same text once, memory over a thousand calculations, a paste at the fields' limit,
# the comparison of two whole solutions against R with psych on the same matrices, its oblique
# rotation and each variable left out against R with GPArotation, Compare in its window at
# 10,000 x 50 (the GUI thread's share of it) beside the same comparison in R (about three
# minutes), and the memory the Compare window gives back once the largest comparison's results
# are dropped. Figures only: nothing here passes or fails on a number.
#
# Usage: scripts/bench.sh [--leaks]
#   --leaks  also runs each window test suite once under valgrind memcheck and prints its leak
#            summary (slow: about ten minutes more).
set -eu
cd "$(dirname "$0")/.."

leaks=false
case "${1:-}" in
"") ;;
--leaks) leaks=true ;;
*) echo "usage: $0 [--leaks]" >&2; exit 2 ;;
esac

scripts/install-deps.sh bench

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
mkdir -p build-bench
log=build-bench/build.log
cmake --preset bench >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
cmake --build --preset bench -j "$jobs" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
bin=build-bench/bench

echo "Machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')), load" \
    "average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo

python3 bench/startup.py "$bin/kavo_startup_probe" "$bin/kavo_bare_probe" --runs 20 --warmup 2
echo

"$bin/kavo_calc_bench" --benchmark_repetitions=10 --benchmark_min_time=0.2 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out=build-bench/calc.json --benchmark_out_format=json >/dev/null
python3 bench/calc_report.py build-bench/calc.json
echo

# The offscreen platform warns about what it cannot do (raise a window); only figures go out.
QT_QPA_PLATFORM=offscreen "$bin/kavo_window_bench" --repeats 15 --calculations 0 \
    2>build-bench/window.log || { cat build-bench/window.log >&2; exit 1; }
# Freed blocks parked in glibc's per-thread cache count as in use; without the cache the heap
# figure is what the program holds.
GLIBC_TUNABLES=glibc.malloc.tcache_count=0 QT_QPA_PLATFORM=offscreen \
    "$bin/kavo_window_bench" --repeats 0 --calculations 1000 \
    2>build-bench/memory.log || { cat build-bench/memory.log >&2; exit 1; }

# A paste at the fields' limits, on a virtual X server as on a desktop; each case in a process
# of its own, so that the peak memory is that case's.
echo
echo "A paste at the fields' limits into a loading column (Xvfb)"
for case in loadings line-ends wide-lines long-line long-lines matrix; do
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/kavo_paste_bench" \
        --case "$case" 2>>build-bench/paste.log || { cat build-bench/paste.log >&2; exit 1; }
done
echo "A paste at its own limits into Solution A of the Compare window, and the largest solution"
echo "written at full precision (Xvfb)"
for case in loadings line-ends wide-lines long-line long-lines matrix write-csv widest; do
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/kavo_paste_bench" \
        --case "$case" --field solution 2>>build-bench/paste.log ||
        { cat build-bench/paste.log >&2; exit 1; }
done
echo "A file full of Tabs opened into Solution A, and the window's answer while the caret blinks"
echo "in its first line (Xvfb)"
for case in wide raw cells long-cells; do
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/kavo_tabs_bench" \
        --case "$case" 2>>build-bench/tabs.log || { cat build-bench/tabs.log >&2; exit 1; }
done
echo
"$bin/kavo_compare_bench" --script bench/compare_bench.R --variables 2000 --factors 20 \
    --draws 1000 --repeats 15
echo
"$bin/kavo_many_bench" --script bench/many_bench.R --solutions 50 --variables 1000 --factors 10 \
    --repeats 9
echo
"$bin/kavo_oblique_bench" --script bench/oblique_bench.R --repeats 5
echo
# Compare in its window at the largest solutions, and the same comparison in Kavo and in R.
QT_QPA_PLATFORM=offscreen "$bin/kavo_comparewnd_bench" --repeats 5 --variables 10000 \
    --factors 50 2>build-bench/comparewnd.log || { cat build-bench/comparewnd.log >&2; exit 1; }
"$bin/kavo_compare_bench" --script bench/compare_bench.R --variables 10000 --factors 50 \
    --draws 20 --repeats 3
# Memory given back once the largest comparison's results are dropped; each way in a process of
# its own.
echo
echo "Compare window memory around the largest comparison (offscreen)"
for drop in replace destroy; do
    QT_QPA_PLATFORM=offscreen "$bin/kavo_compare_memory_bench" --drop "$drop" \
        2>>build-bench/compare-memory.log || { cat build-bench/compare-memory.log >&2; exit 1; }
done

$leaks || exit 0
echo
# The window suites as the dev preset builds them (in build/); the logs go to their own folder.
mkdir -p build-bench-leaks
log=build-bench-leaks/build.log
cmake --preset dev >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
cmake --build --preset dev -j "$jobs" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
echo "Window test suites under valgrind memcheck (--leak-check=full), bytes:"
printf '  %-24s %8s %12s %12s %12s %14s\n' suite result definitely indirectly possibly \
    "still reach."
for suite in build/tests/ui/*_test; do
    [ -x "$suite" ] || continue
    name=$(basename "$suite")
    log=build-bench-leaks/$name.memcheck.log
    if QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 valgrind --tool=memcheck --leak-check=full \
        --show-leak-kinds=definite,indirect --num-callers=40 --log-file="$log" \
        "$suite" >"build-bench-leaks/$name.out" 2>&1; then
        result=pass
    else
        result=fail
    fi
    figure() { sed -n "s/.*$1: \([0-9,]*\) bytes.*/\1/p" "$log" | tail -1; }
    printf '  %-24s %8s %12s %12s %12s %14s\n' "$name" "$result" "$(figure 'definitely lost')" \
        "$(figure 'indirectly lost')" "$(figure 'possibly lost')" "$(figure 'still reachable')"
done
echo "  (logs with the stack of every definite and indirect loss: build-bench-leaks/*.memcheck.log)"
