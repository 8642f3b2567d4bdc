#!/bin/sh
# Builds Kavo and all its test suites a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, and runs every suite there: the unit suites, the
# window suites (offscreen), and the program as a process on its own X server (the process and
# end-to-end suites). Any sanitizer report fails its test. Leaks count too; the only ones
# suppressed are those of system libraries listed in tests/lsan.supp, never Kavo's own.
set -eu
cd "$(dirname "$0")/.."
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

echo "sanitizers: building in build-asan/ (preset asan-ubsan)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
trap 'exit 1' INT TERM
if ! { cmake --preset asan-ubsan && cmake --build --preset asan-ubsan -j "$jobs"; } >"$log" 2>&1
then
    cat "$log" >&2
    echo "sanitizers: FAILED (build)" >&2
    exit 1
fi

# The test preset sets the sanitizers' options: stop at the first report, with its stack, so
# that a report cannot scroll past unnoticed; leaks count, with tests/lsan.supp. (ASan's
# strict_string_checks stays off: libxkbcommon-x11 hands strndup buffers without a NUL, which is
# allowed, and the xcb platform would then fail at start-up.)
echo "sanitizers: running every suite"
ctest --preset asan-ubsan -j "$jobs"
echo "sanitizers: clean"
