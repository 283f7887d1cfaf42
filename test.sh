#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, then every fuzz
# target for a fixed number of runs from its seeds (scripts/fuzz.sh --check,
# in a clang build folder of its own beside the build folder).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=${QM_BUILD_DIR:-build}
bash scripts/configure.sh "$build"
cmake --build "$build"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
QM_FUZZ_BUILD_DIR=${QM_FUZZ_BUILD_DIR:-$build-fuzz} bash scripts/fuzz.sh --check
