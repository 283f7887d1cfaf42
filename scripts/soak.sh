#!/usr/bin/env bash
# The paragraph soak at ten times the size ./test.sh runs it: the program's
# typing, saving and quitting in driver processes that are killed, against a
# stand-in process that is killed too, with faults, offline starts and a
# second teacher. It ends with one line of counts ("soak: ... rounds ...")
# and fails on any lost, duplicated or falsely conflicting word.
#
#   scripts/soak.sh [rounds]      default 250; QM_SOAK_SEED=n repeats a run
#
# QM_BUILD_DIR names the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QM_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target test_app
export QT_QPA_PLATFORM=offscreen
QM_SOAK_ROUNDS=${1:-250} "$build/test_app" --gtest_filter=ParagraphSoak.NoDurableWordIsLostDuplicatedOrMetAsAFalseConflict
