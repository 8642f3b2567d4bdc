#!/bin/sh
# Installs what is missing, builds Kavo (release preset) and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset release
cmake --build --preset release
exec build-release/app/Kavo
