#!/usr/bin/env bash
# Runs every test executable of a build folder whole, in one process: first in
# order, then shuffled, so that state one test leaves behind fails another. A
# run whose tests fail (without a sanitizer report or a crash) is run once more
# in the same order: a race with the clock passes then, a test that fails for
# another's state does not. Fails when any run fails, and shows the end of its
# output with the command that repeats it.
#
#   scripts/shuffled_tests.sh [build dir]      default build
#
# Sized to the machine:
# - how many executables run at once comes from its cores and its memory
#   (QM_SHUFFLE_JOBS overrides), the longest first;
# - an executable's shuffled runs are limited by its own in-order time
#   (three times it, two minutes at least); the in-order run by
#   QM_SHUFFLE_TIMEOUT (default 40m). A run ended by its limit says so;
# - a machine of four cores or fewer runs one shuffled seed, the one of the
#   three that this commit's number picks (so the seeds take turns from one
#   commit to the next); a larger one runs all three. QM_SHUFFLE_SEEDS names
#   the seeds instead.
# QM_SHUFFLE_SKIP names executables to leave out (space-separated).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${QM_BUILD_DIR:-build}}

all_seeds=(1 42 2026)
cores=$(nproc)
if [[ -n ${QM_SHUFFLE_SEEDS:-} ]]; then
    read -r -a seeds <<<"$QM_SHUFFLE_SEEDS"
elif ((cores > 4)); then
    seeds=("${all_seeds[@]}")
else
    turn=$(git rev-list --count HEAD 2>/dev/null || echo 0)
    seeds=("${all_seeds[turn % 3]}")
fi

# A sanitized test process of the largest executables peaks near 2 GiB; keep
# a third of the memory free for the system and the stand-ins the tests start.
mem_gib=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
by_memory=$((mem_gib * 2 / 3 / 2))
((by_memory >= 1)) || by_memory=1
jobs=${QM_SHUFFLE_JOBS:-$((cores < by_memory ? cores : by_memory))}
export QM_SHUFFLE_TIMEOUT=${QM_SHUFFLE_TIMEOUT:-40m}
logs="$build/shuffled"
rm -rf "$logs"
mkdir -p "$logs"

# The largest executable first, so that it never starts last and runs alone.
names=()
while read -r _ exe; do
    name=$(basename "$exe")
    [[ " ${QM_SHUFFLE_SKIP:-} " == *" $name "* ]] && continue
    names+=("$name")
done < <(for exe in "$build"/test_*; do
    [[ -f $exe && -x $exe ]] && echo "$(stat -c %s "$exe") $exe"
done | sort -rn)
[[ ${#names[@]} -gt 0 ]] || { echo "shuffled_tests: no test executables in $build" >&2; exit 1; }

# The tests a run lists as failed, one a line.
failed_tests() {
    sed -n 's/^\[  FAILED  \] \([^ ]*\.[^ ]*\)\( (.*)\)\{0,1\}$/\1/p' "$1" | sort -u
}

# One process of the executable with its own temporary folder and no shard
# settings from an outer ctest; prints how it ended: passed, failed, a report
# or a crash, or the limit.
run_process() {
    local limit=$1 tmp=$2 log=$3
    shift 3
    local status=0
    env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX QT_QPA_PLATFORM=offscreen TMPDIR="$tmp" \
        timeout --kill-after=30s "$limit" "$@" >"$log" 2>&1 || status=$?
    if ((status == 124 || status == 137)); then
        echo "limit"
    elif grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
        echo "report"
    elif ((status == 0)); then
        echo "passed"
    elif grep -q '^\[  FAILED  \] [0-9]* tests\{0,1\}, listed below' "$log"; then
        echo "failed"
    else
        echo "crashed"
    fi
}

# One run, in order or with a seed, tried once more when only tests failed.
# Prints its line; returns non-zero when it failed.
run_one() {
    local build=$1 logs=$2 name=$3 mode=$4 limit=$5
    local args=()
    [[ $mode == inorder ]] || args=(--gtest_shuffle "--gtest_random_seed=$mode")
    local tmp="$logs/$name.$mode.tmp" log="$logs/$name.$mode.log"
    mkdir -p "$tmp"
    local start=$SECONDS end first
    end=$(run_process "$limit" "$tmp" "$log" "$build/$name" "${args[@]}")
    first=$end
    if [[ $end == failed ]]; then
        end=$(run_process "$limit" "$tmp" "$log.again" "$build/$name" "${args[@]}")
    fi
    local took=$((SECONDS - start))
    echo "$took" >"$logs/$name.$mode.seconds"
    rm -rf "$tmp"
    case "$end" in
    passed)
        if [[ $first == failed ]]; then
            echo "passed: $name $mode in $took s (on a second run; the first failed $(failed_tests "$log" | paste -sd' ' -))"
        else
            echo "passed: $name $mode in $took s"
        fi
        return 0
        ;;
    limit) echo "FAILED: $name $mode: ended by its limit of $limit, the test under way unfinished ($build/$name ${args[*]})" ;;
    report) echo "FAILED: $name $mode: a sanitizer report ($build/$name ${args[*]})" ;;
    crashed) echo "FAILED: $name $mode: the process ended without its summary ($build/$name ${args[*]})" ;;
    *) echo "FAILED: $name $mode ($build/$name ${args[*]})" ;;
    esac
    local shown=$log
    [[ -f $log.again ]] && shown=$log.again
    grep -E '^\[  FAILED  \]' "$shown" | sort -u | head -20 || true
    if [[ $end == limit ]]; then
        echo "the last test it started: $(grep -E '^\[ RUN      \]' "$shown" | tail -n 1)"
    fi
    tail -n 30 "$shown"
    return 1
}

# An executable's runs: in order first, whose time limits the shuffled ones.
run_executable() {
    local build=$1 logs=$2 name=$3
    shift 3
    local status=0
    run_one "$build" "$logs" "$name" inorder "$QM_SHUFFLE_TIMEOUT" || status=1
    local measured
    measured=$(cat "$logs/$name.inorder.seconds" 2>/dev/null || echo 0)
    local limit=$((measured * 3))
    ((limit >= 120)) || limit=120
    local seed
    for seed in "$@"; do
        run_one "$build" "$logs" "$name" "$seed" "${limit}s" || status=1
    done
    return "$status"
}
export -f failed_tests run_process run_one run_executable

start=$SECONDS
echo "shuffled_tests: ${#names[@]} executables, $jobs at once, in order and with seed(s) ${seeds[*]}"
if printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_executable "$0" "$1" "$2" "${@:3}"' \
    "$build" "$logs" {} "${seeds[@]}"; then
    echo "shuffled_tests: $((${#names[@]} * (1 + ${#seeds[@]}))) runs passed in $((SECONDS - start)) s"
else
    echo "shuffled_tests: some runs failed; logs in $logs" >&2
    exit 1
fi
