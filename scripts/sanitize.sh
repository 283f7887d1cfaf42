#!/usr/bin/env bash
# Builds the program's libraries and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang) in a build folder of its own, then runs
# all tests there. Any report fails the run: a memory fault or undefined
# behaviour stops the test at once, a leak fails it at exit. Exempt are only
# Qt's own one-time allocations from the leak check (scripts/lsan.supp) and
# faults inside called libraries from the behaviour check (scripts/ubsan.supp).
#
#   scripts/sanitize.sh [ctest arguments]     e.g. -R core
#       the tests through ctest, as ./test.sh runs them
#   scripts/sanitize.sh --shuffled
#       every test executable whole, in order and shuffled
#       (scripts/shuffled_tests.sh): what CI runs
#   scripts/sanitize.sh --build
#       builds only (CI builds while the plain tests run)
#
# QM_ASAN_BUILD_DIR names the build folder (default build-asan). The
# benchmarks are not built here; the libraries and tests compile in batches
# with line tables, as in ./test.sh's build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

root=$PWD
build=${QM_ASAN_BUILD_DIR:-build-asan}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"

# The build runs its own tools (the resource packer), so the options hold for
# the build as well as for the tests.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQM_BENCH=OFF -DQM_UNITY=ON -DQM_DEBUG_INFO=lines -DQM_FUNCTION_ORDER=OFF >/dev/null
cmake --build "$build"
[ "${1:-}" != "--build" ] || exit 0

if [ "${1:-}" = "--shuffled" ]; then
  # A run stops at the first report with a failing exit, which fails it here.
  # The plain build's ctest times, where ./test.sh left them, put the longest
  # executables first and limit the runs on a small machine.
  export QM_SHUFFLE_COSTS=${QM_SHUFFLE_COSTS:-$root/${QM_BUILD_DIR:-build}/Testing/Temporary/CTestCostData.txt}
  exec bash scripts/shuffled_tests.sh "$build"
fi

cd "$build"
# Any sanitizer report fails the run, even in a test that passes when tried
# again. A second try is there only for tests that watch the clock (stalled
# requests), which a build this much slower can upset on a busy machine.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2 "$@" 2>&1 | tee "$log" || status=1
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
  echo "sanitize: a sanitizer reported a fault (above)" >&2
  status=1
fi
exit "$status"
