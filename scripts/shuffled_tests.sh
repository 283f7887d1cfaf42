#!/usr/bin/env bash
# Runs every test executable of a build folder whole, in one process: once in
# order and once shuffled with each of three fixed seeds, so that state one
# test leaves behind fails another. Runs the executables side by side; fails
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
    if env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX QT_QPA_PLATFORM=offscreen TMPDIR="$tmp" \
        timeout "$QM_SHUFFLE_TIMEOUT" "$build/$name" "${args[@]}" >"$logs/$name.$mode.log" 2>&1; then
        rm -rf "$tmp"
        echo "passed: $name $mode"
    else
        echo "FAILED: $name $mode ($build/$name ${args[*]})"
        grep -E '^\[  FAILED  \]' "$logs/$name.$mode.log" | sort -u | head -20 || true
        tail -n 30 "$logs/$name.$mode.log"
        return 1
    fi
}
export -f run_one

start=$SECONDS
if printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "$2" "$3"' "$build" "$logs"; then
    echo "shuffled_tests: ${#runs[@]} runs passed in $((SECONDS - start)) s (seeds ${seeds[*]})"
else
    echo "shuffled_tests: some runs failed; logs in $logs" >&2
    exit 1
fi
