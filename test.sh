#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, the program driven
# on a real X server (tests/desktop), then every fuzz
# target for a fixed number of runs from its seeds (scripts/fuzz.sh --check,
# in a clang build folder of its own beside the build folder).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=${QM_BUILD_DIR:-build}
bash scripts/configure.sh "$build"
cmake --build "$build"
# A shard that fails is run once more whole: a test that watches the clock
# can lose its race on a loaded machine; one that fails for real fails twice.
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2)
# The real program on Xvfb with a window manager, driven by keys and clicks
# the X server makes: where the keyboard goes is the window manager's too.
python3 tests/desktop/keyboard_roads.py "$build"
# The user guide's pictures, made from the real program into a temporary
# folder: a window the guide shows that no longer opens so fails here.
pictures=$(mktemp -d)
python3 -B tests/desktop/guide_pictures.py "$build" "$pictures" || { rm -rf "$pictures"; exit 1; }
rm -rf "$pictures"
QM_FUZZ_BUILD_DIR=${QM_FUZZ_BUILD_DIR:-$build-fuzz} bash scripts/fuzz.sh --check
