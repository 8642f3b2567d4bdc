#!/bin/sh
# Fuzzes Kavo's calculation: builds the libFuzzer target (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, replays the committed seed corpus, then fuzzes a
# copy of it for a bounded time. Fails on any crash, hang, sanitizer report or broken invariant;
# the failing inputs are kept in build-fuzz/artifacts/.
# Usage: scripts/check-fuzz.sh [seconds [workers]]   (default 60 s, one process)
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-1}
build="build-fuzz"
corpus=tests/fuzz/corpus

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM
artifacts=$build/artifacts

echo "fuzz: building the fuzz target in $build/ (preset fuzz)"
if ! { cmake --preset fuzz &&
    cmake --build --preset fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"; } >"$tmp/log" 2>&1
then
    cat "$tmp/log" >&2
    echo "fuzz: FAILED (build)" >&2
    exit 1
fi
fuzzer=$build/tests/fuzz/fuzz_congruence

failed() {
    echo "fuzz: FAILED ($1); the last lines of the fuzzer's log:" >&2
    tail -n 40 "$tmp/log" >&2
    mkdir -p "$artifacts"
    for f in "$tmp"/crash-* "$tmp"/timeout-* "$tmp"/oom-* "$tmp"/leak-*; do
        [ -e "$f" ] && cp "$f" "$artifacts/" && echo "fuzz: failing input kept as $artifacts/${f##*/}" >&2
    done
    echo "fuzz: replay one with: $fuzzer <file>" >&2
    exit 1
}

# Every seed on its own, so that a failure names its file.
seeds=$(find "$corpus" -type f | wc -l)
echo "fuzz: replaying $seeds seeds of $corpus/"
find "$corpus" -type f -exec "$fuzzer" {} + >"$tmp/log" 2>&1 || failed "a seed"

echo "fuzz: fuzzing for $seconds s with $workers process(es)"
mkdir "$tmp/corpus"
cp "$corpus"/* "$tmp/corpus/"
parallel=""
if [ "$workers" -gt 1 ]; then
    parallel="-fork=$workers"
fi
# shellcheck disable=SC2086 # $parallel is one option or none
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -dict=tests/fuzz/congruence.dict -artifact_prefix="$tmp/" $parallel "$tmp/corpus" \
    >"$tmp/log" 2>&1 || failed "fuzzing"

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$tmp/log" | tail -n 1)
if [ -z "$runs" ]; then
    runs=$(sed -n 's/^#\([0-9]*\): cov.*/\1/p' "$tmp/log" | tail -n 1) # -fork's progress lines
fi
grown=$(find "$tmp/corpus" -type f | wc -l)
echo "fuzz: clean, ${runs:-?} executions, corpus grew from $seeds to $grown inputs"
