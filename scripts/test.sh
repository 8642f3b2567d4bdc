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
took() {
    times="$times$(printf '%-36s %4d s' "$1" $(($(date +%s) - $2)))
"
}
step() {
    name=$1
    shift
    t0=$(date +%s)
    "$@"
    took "$name" "$t0"
}

step "build (dev preset)" sh -c "cmake --preset dev && cmake --build --preset dev -j $jobs"
step "ctest (dev preset)" ctest --preset dev -j "$jobs"

# The fuzzing check spends a fixed minute on two cores (its two targets side by side): it runs
# beside the other checks, and its report follows theirs.
fuzzlog=$(mktemp)
trap 'rm -f "$fuzzlog"' EXIT
fuzz_started=$(date +%s)
sh scripts/check-fuzz.sh >"$fuzzlog" 2>&1 &
fuzz=$!
for check in scripts/check-*.sh; do
    case $check in scripts/check-fuzz.sh | scripts/check-deps.sh) continue ;; esac
    [ -e "$check" ] || continue
    echo "== $check"
    step "$check" sh "$check"
done
echo "== scripts/check-fuzz.sh (beside the checks above)"
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
cat "$fuzzlog"
took "scripts/check-fuzz.sh (beside them)" "$fuzz_started"
[ "$fuzz_status" -eq 0 ] || exit "$fuzz_status"

# Last, when every build exists: did they use only what install-deps.sh installs?
echo "== scripts/check-deps.sh"
step "scripts/check-deps.sh" sh scripts/check-deps.sh

echo "== time"
printf '%s' "$times"
printf '%-36s %4d s\n' "all" $(($(date +%s) - started))
