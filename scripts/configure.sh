#!/usr/bin/env bash
# Configures a build folder the way CI tests it: ./test.sh and ./run.sh both
# come here, so the program a user starts is the one the tests checked.
# Line tables only: enough for a readable stack, a fraction of the build time;
# the libraries compiled in batches, as the test folders are.
#
#   scripts/configure.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B "${1:?configure.sh needs a build folder}" -G Ninja -DQM_DEBUG_INFO=lines -DQM_UNITY=ON >/dev/null
