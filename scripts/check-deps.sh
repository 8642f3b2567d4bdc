#!/bin/sh
# Every library, header, CMake package, program and Python module that the builds and the tests
# used comes from a package scripts/install-deps.sh installs (see check_deps.py). Run after the
# builds: scripts/test.sh runs it last, when the sanitizer and fuzzing builds exist too.
exec /usr/bin/python3 "$(dirname "$0")/check_deps.py" "$@"
