#!/bin/sh
# Installs what is missing, builds Kavo and runs every test: the unit and window suites, the
# end-to-end suite on a real X server, and the checks that follow them.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

for check in scripts/check-*.sh; do
    [ -e "$check" ] || continue
    echo "== $check"
    sh "$check"
done
