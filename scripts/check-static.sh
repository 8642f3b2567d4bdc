#!/bin/sh
# Static analysis of Kavo's own sources (calc/, app/, ui/ and the test suites): clang-tidy with the
# committed .clang-tidy, and cppcheck. Reads the compilation database of a finished build, by
# default build/ (scripts/test.sh builds it first), since the window suites include files that
# the build generates. Usage: scripts/check-static.sh [build folder]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd -P)
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "static: $build/compile_commands.json is missing; build $build/ first" >&2
    exit 1
fi
db=$(cd "$build" && pwd -P)/compile_commands.json # absolute: cppcheck's filters need it
jobs=$(nproc)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM
failed=0

# Kavo's own files only: not the generated moc and resource sources in the build folder.
own="^$root/(calc|app|ui|tests)/"

echo "static: clang-tidy"
if run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-fno-color-diagnostics \
    -header-filter="$own" "$own.*\.cpp$" >"$tmp/tidy.log" 2>&1; then
    echo "static: clang-tidy clean"
else
    # The findings with their context, without the per-file command lines and counts.
    sed 's/\x1b\[[0-9;]*m//g' "$tmp/tidy.log" |
        grep -v -e '^clang-tidy-14 ' -e '^[0-9]* warnings\? generated' -e '^Suppressed ' \
            -e '^Use -header-filter' -e '^Error while processing' >&2 || true
    echo "static: clang-tidy FAILED" >&2
    failed=1
fi

echo "static: cppcheck"
# useStlAlgorithm is advice of taste (a find_if instead of a four-line loop), not a fault.
if cppcheck --project="$db" --library=qt \
    --enable=warning,performance,portability,style --inline-suppr --error-exitcode=1 -q \
    -j "$jobs" --file-filter="$root/calc/*" --file-filter="$root/app/*" \
    --file-filter="$root/ui/*" --suppress='*:/usr/*' --suppress=useStlAlgorithm \
    --template='{file}:{line}:{column}: {severity}: {message} [{id}]' >"$tmp/cppcheck.log" 2>&1
then
    echo "static: cppcheck clean"
else
    cat "$tmp/cppcheck.log" >&2
    echo "static: cppcheck FAILED" >&2
    failed=1
fi

exit "$failed"
