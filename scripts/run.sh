#!/bin/sh
# Installs what is missing, builds Kavo and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build --target Kavo
exec build/app/Kavo
