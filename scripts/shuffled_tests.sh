#!/usr/bin/env bash
# Runs every test executable of a build folder whole, in one process, in order
# and shuffled, so that state one test leaves behind fails another. A run
# whose tests fail (without a sanitizer report or a crash) is run once more
# the same way: a race with the clock passes then, a test that fails for
# another's state does not. Fails when any run fails, and shows the end of its
# output with the command that repeats it.
#
#   scripts/shuffled_tests.sh [build dir]      default build
#
# Sized to the machine:
# - how many runs go at once comes from its cores and its memory
#   (QM_SHUFFLE_JOBS overrides), the longest executable's first (by the time
#   ctest measured for it, QM_SHUFFLE_COSTS below, else by size); on four
#   cores or fewer twice as many as cores, as the tests leave a core idle
#   while they wait for the stand-in;
# - a machine of more than four cores runs each executable in order, then
#   shuffled with each of three seeds, each shuffled run limited by the
#   executable's own in-order time (three times it, two minutes at least),
#   the three side by side;
# - a smaller one runs each executable once, shuffled with the one of the
#   three seeds that this commit's number picks, so that the seeds take turns
#   from one commit to the next. Its in-order time is the one ctest measured
#   for its shards (QM_SHUFFLE_COSTS, a CTestCostData.txt, in another build
#   of the same tests): the run is limited to ten times that, two minutes at
#   least, which covers a sanitizer build's slowness;
# - without a measured time a run is limited by QM_SHUFFLE_TIMEOUT (40m).
# QM_SHUFFLE_SEEDS names the seeds instead (then every executable also runs
# in order). A run ended by its limit says so and names the test under way.
# QM_SHUFFLE_SKIP names executables to leave out (space-separated).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${QM_BUILD_DIR:-build}}

all_seeds=(1 42 2026)
cores=$(nproc)
inorder=1
if [[ -n ${QM_SHUFFLE_SEEDS:-} ]]; then
    read -r -a seeds <<<"$QM_SHUFFLE_SEEDS"
elif ((cores > 4)); then
    seeds=("${all_seeds[@]}")
else
    turn=$(git rev-list --count HEAD 2>/dev/null || echo 0)
    seeds=("${all_seeds[turn % 3]}")
    inorder=0
fi
export QM_SHUFFLE_INORDER=$inorder QM_SHUFFLE_COSTS=${QM_SHUFFLE_COSTS:-}

# A sanitized test process of the largest executables peaks near 2 GiB; keep
# a third of the memory free for the system and the stand-ins the tests start.
mem_gib=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
by_memory=$((mem_gib * 2 / 3 / 2))
((by_memory >= 1)) || by_memory=1
wanted=$cores
((cores > 4)) || wanted=$((cores * 2))
jobs=${QM_SHUFFLE_JOBS:-$((wanted < by_memory ? wanted : by_memory))}
export QM_SHUFFLE_TIMEOUT=${QM_SHUFFLE_TIMEOUT:-40m}
logs="$build/shuffled"
rm -rf "$logs"
mkdir -p "$logs"

# The seconds ctest measured for an executable's shards, whole; empty when
# it has none.
measured_by_ctest() {
    local name=${1#test_}
    [[ -f $QM_SHUFFLE_COSTS ]] || return 0
    awk -v prefix="$name." '$1 == "---" {exit} index($1, prefix) == 1 {sum += $3; seen = 1}
        END {if (seen) printf "%d\n", sum + 1}' "$QM_SHUFFLE_COSTS"
}

# The longest first, so that it never starts last and runs alone: by ctest's
# time where it measured one, else by the executable's size.
names=()
while read -r _ _ exe; do
    name=$(basename "$exe")
    [[ " ${QM_SHUFFLE_SKIP:-} " == *" $name "* ]] && continue
    names+=("$name")
done < <(for exe in "$build"/test_*; do
    [[ -f $exe && -x $exe ]] || continue
    measured=$(measured_by_ctest "$(basename "$exe")")
    echo "${measured:-0} $(stat -c %s "$exe") $exe"
done | sort -k1,1nr -k2,2nr)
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

# A run's limit: three times the executable's in-order time, or, without an
# in-order run, ten times ctest's time for its shards; two minutes at least.
limit_for() {
    local logs=$1 name=$2 limit measured
    if [[ $QM_SHUFFLE_INORDER == 1 ]]; then
        measured=$(cat "$logs/$name.inorder.seconds" 2>/dev/null || echo 0)
        limit=$((measured * 3))
    else
        measured=$(measured_by_ctest "$name")
        [[ -n $measured ]] || { echo "$QM_SHUFFLE_TIMEOUT"; return; }
        limit=$((measured * 10))
    fi
    ((limit >= 120)) || limit=120
    echo "${limit}s"
}

# The runs as a queue, the longest executable's first. An executable's
# shuffled runs join the queue when its in-order run has ended, whose time
# limits them, and then run side by side: one executable's runs one after
# another would leave the longest running alone long after the rest.
queue=()
for name in "${names[@]}"; do
    if ((inorder)); then queue+=("$name inorder"); else
        for seed in "${seeds[@]}"; do queue+=("$name $seed"); done
    fi
done
# The queue's next run: the one of the longest executable.
next_run() {
    local i best=-1 rank best_rank=${#names[@]}
    for i in "${!queue[@]}"; do
        rank=$(rank_of "${queue[i]%% *}")
        ((rank < best_rank)) && { best=$i; best_rank=$rank; }
    done
    echo "$best"
}
rank_of() {
    local i
    for i in "${!names[@]}"; do [[ ${names[i]} == "$1" ]] && { echo "$i"; return; }; done
}

start=$SECONDS
if ((inorder)); then order="in order and with seed(s) ${seeds[*]}"; else order="with seed ${seeds[*]} (one run each)"; fi
echo "shuffled_tests: ${#names[@]} executables, $jobs at once, $order"
declare -A running=()
runs=0 status=0
while ((${#queue[@]} > 0 || ${#running[@]} > 0)); do
    while ((${#queue[@]} > 0 && ${#running[@]} < jobs)); do
        i=$(next_run)
        read -r name mode <<<"${queue[i]}"
        queue=("${queue[@]:0:i}" "${queue[@]:i+1}")
        if [[ $mode == inorder ]]; then limit=$QM_SHUFFLE_TIMEOUT; else limit=$(limit_for "$logs" "$name"); fi
        run_one "$build" "$logs" "$name" "$mode" "$limit" >"$logs/$name.$mode.summary" 2>&1 &
        running[$!]="$name $mode"
        runs=$((runs + 1))
    done
    ended=
    run_status=0
    wait -n -p ended "${!running[@]}" || run_status=$?
    [[ -n $ended ]] || continue
    read -r name mode <<<"${running[$ended]}"
    unset "running[$ended]"
    cat "$logs/$name.$mode.summary"
    ((run_status == 0)) || status=1
    if [[ $mode == inorder ]]; then
        for seed in "${seeds[@]}"; do queue+=("$name $seed"); done
    fi
done
if ((status == 0)); then
    echo "shuffled_tests: $runs runs passed in $((SECONDS - start)) s"
else
    echo "shuffled_tests: some runs failed; logs in $logs" >&2
    exit 1
fi
