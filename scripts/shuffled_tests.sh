#!/usr/bin/env bash
# Runs every test executable of a build folder whole, in one process: once in
# order and once shuffled with each of three fixed seeds, so that state one
# test leaves behind fails another. A run whose tests fail (without a
# sanitizer report or a crash) is run once more in the same order: a race
# with the clock passes then, a test that fails for another's state does not. Runs the executables side by side; fails
# when any run fails, and shows the end of its output with the command that
# repeats it.
#
#   scripts/shuffled_tests.sh [build dir]      default build
#
# QM_SHUFFLE_JOBS sets how many runs go at once (default one per core: with
# twice as many, a reply that the load delays past half a second is taken by
# the tests' short stall limit for a stalled transfer); a run that takes longer than
# QM_SHUFFLE_TIMEOUT (default 30m) fails. QM_SHUFFLE_SKIP names executables
# to leave out (space-separated).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${QM_BUILD_DIR:-build}}
seeds=(1 42 2026)
jobs=${QM_SHUFFLE_JOBS:-$(nproc)}
export QM_SHUFFLE_TIMEOUT=${QM_SHUFFLE_TIMEOUT:-30m}
logs="$build/shuffled"
rm -rf "$logs"
mkdir -p "$logs"

runs=()
for exe in "$build"/test_*; do
    [[ -f $exe && -x $exe ]] || continue
    name=$(basename "$exe")
    [[ " ${QM_SHUFFLE_SKIP:-} " == *" $name "* ]] && continue
    runs+=("$name inorder")
    for seed in "${seeds[@]}"; do runs+=("$name $seed"); done
done
[[ ${#runs[@]} -gt 0 ]] || { echo "shuffled_tests: no test executables in $build" >&2; exit 1; }

# One run: its own temporary folder, no shard settings from an outer ctest.
run_one() {
    local build=$1 logs=$2 name=$3 mode=$4
    local args=()
    [[ $mode == inorder ]] || args=(--gtest_shuffle "--gtest_random_seed=$mode")
    local tmp="$logs/$name.$mode.tmp"
    mkdir -p "$tmp"
    local log="$logs/$name.$mode.log"
    if env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX QT_QPA_PLATFORM=offscreen TMPDIR="$tmp" \
        timeout "$QM_SHUFFLE_TIMEOUT" "$build/$name" "${args[@]}" >"$log" 2>&1; then
        rm -rf "$tmp"
        echo "passed: $name $mode"
    elif retry_failed "$build" "$name" "$log" "$tmp" "${args[@]}"; then
        rm -rf "$tmp"
        echo "passed: $name $mode (on a second run; the first failed $(failed_tests "$log" | paste -sd' ' -))"
    else
        echo "FAILED: $name $mode ($build/$name ${args[*]})"
        grep -E '^\[  FAILED  \]' "$logs/$name.$mode.log" | sort -u | head -20 || true
        tail -n 30 "$logs/$name.$mode.log"
        return 1
    fi
}
# The tests a run lists as failed, one a line.
failed_tests() {
    sed -n 's/^\[  FAILED  \] \([^ ]*\.[^ ]*\)\( (.*)\)\{0,1\}$/\1/p' "$1" | sort -u
}

# A run whose tests failed, with no sanitizer report and no crash, is run once
# more the same way, in the same order: a test that watches the clock can
# lose its race on a loaded machine or in a sanitizer build, while a test that
# fails for what another left behind fails again. A report or a crash always
# fails.
retry_failed() {
    local build=$1 name=$2 log=$3 tmp=$4
    shift 4
    grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log" && return 1
    grep -q '^\[  FAILED  \] [0-9]* tests\{0,1\}, listed below' "$log" || return 1
    env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX QT_QPA_PLATFORM=offscreen TMPDIR="$tmp" \
        timeout "$QM_SHUFFLE_TIMEOUT" "$build/$name" "$@" >"$log.again" 2>&1 || return 1
    ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log.again"
}
export -f failed_tests retry_failed
export -f run_one

start=$SECONDS
if printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "$2" "$3"' "$build" "$logs"; then
    echo "shuffled_tests: ${#runs[@]} runs passed in $((SECONDS - start)) s (seeds ${seeds[*]})"
else
    echo "shuffled_tests: some runs failed; logs in $logs" >&2
    exit 1
fi
