#!/bin/sh
# Builds Kavo and all its test suites a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, and runs every suite there: the unit suites, the
# window suites (offscreen), and the program as a process on its own X server (the process and
# end-to-end suites). Any sanitizer report fails its test. Leaks count too; the only ones
# suppressed are those of system libraries listed in tests/lsan.supp, never Kavo's own.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd -P)
build="build-asan"
jobs=$(nproc)

echo "sanitizers: building in $build/ with -DKAVO_SANITIZE=ON"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
trap 'exit 1' INT TERM
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DKAVO_SANITIZE=ON && cmake --build "$build" -j "$jobs"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "sanitizers: FAILED (build)" >&2
    exit 1
fi

# Stop at the first report, with its stack, so that a report cannot scroll past unnoticed.
# (strict_string_checks stays off: libxkbcommon-x11 hands strndup buffers without a NUL, which
# is allowed, and the xcb platform would then fail at start-up.)
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
ASAN_OPTIONS="$ASAN_OPTIONS:check_initialization_order=1:strict_init_order=1"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "sanitizers: running every suite"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
echo "sanitizers: clean"
