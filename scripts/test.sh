#!/bin/sh
# Installs what is missing, builds Kavo and runs every test: the unit and window suites, the
# end-to-end suite on a real X server, and the checks that follow them. Prints how long each
# step took. Builds and test runs use all cores, or CMAKE_BUILD_PARALLEL_LEVEL of them.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
started=$(date +%s)
times=""
step() {
    name=$1
    shift
    t0=$(date +%s)
    "$@"
    times="$times$(printf '%-28s %4d s' "$name" $(($(date +%s) - t0)))
"
}

step "build (dev preset)" sh -c "cmake --preset dev && cmake --build --preset dev -j $jobs"
step "ctest (dev preset)" ctest --preset dev -j "$jobs"
for check in scripts/check-*.sh; do
    [ -e "$check" ] || continue
    echo "== $check"
    step "$check" sh "$check"
done

echo "== time"
printf '%s' "$times"
printf '%-28s %4d s\n' "all" $(($(date +%s) - started))
