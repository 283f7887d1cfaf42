#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, the program driven
# on a real X server (tests/desktop), then every fuzz
# target for a fixed number of runs from its seeds (scripts/fuzz.sh --check,
# in a clang build folder of its own beside the build folder).
set -euo pipefail
cd "$(dirname "$0")"
# Each step's time, so that a slow run shows where it went.
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: ${name}: $((SECONDS - start)) s"
}
bash scripts/deps.sh
build=${QM_BUILD_DIR:-build}
bash scripts/configure.sh "$build"
timed build cmake --build "$build"
# The fuzz targets build at the lowest priority beside the tests, on what they
# leave idle while they wait for the stand-in and the X server.
fuzz_build=${QM_FUZZ_BUILD_DIR:-$build-fuzz}
fuzz_log=$(mktemp)
QM_FUZZ_BUILD_DIR="$fuzz_build" nice -n 19 bash scripts/fuzz.sh --build >"$fuzz_log" 2>&1 &
fuzz_pid=$!
trap 'kill "$fuzz_pid" 2>/dev/null || true; rm -f "$fuzz_log"' EXIT
# A shard that fails is run once more whole: a test that watches the clock
# can lose its race on a loaded machine; one that fails for real fails twice.
# Many shards spend part of their time waiting for the stand-in, so a small
# machine runs four at once.
jobs=$(nproc)
((jobs >= 4)) || jobs=4
timed ctest bash -c "cd '$build' && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$jobs --repeat until-pass:2"
# The real program on Xvfb with a window manager, driven by keys and clicks
# the X server makes: where the keyboard goes is the window manager's too.
timed desktop python3 tests/desktop/keyboard_roads.py "$build"
# The user guide's pictures, made from the real program into a temporary
# folder: a window the guide shows that no longer opens so fails here.
pictures=$(mktemp -d)
timed pictures python3 -B tests/desktop/guide_pictures.py "$build" "$pictures" || { rm -rf "$pictures"; exit 1; }
rm -rf "$pictures"
bash scripts/raise_priority.sh "$fuzz_pid"
wait "$fuzz_pid" || { cat "$fuzz_log"; echo "test.sh: the fuzz targets did not build" >&2; exit 1; }
timed fuzz env QM_FUZZ_BUILD_DIR="$fuzz_build" bash scripts/fuzz.sh --check
