#!/bin/sh
# A long fuzzing session of Kavo's calculation, with the same checks as the test command's
# short one. Usage: scripts/fuzz-long.sh seconds [workers]   e.g. scripts/fuzz-long.sh 3600 8
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 seconds [workers]" >&2
    exit 2
fi
exec sh "$(dirname "$0")/check-fuzz.sh" "$1" "${2:-1}"
