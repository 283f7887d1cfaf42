#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer +
# UndefinedBehaviorSanitizer) in a build folder of their own and runs them.
#
#   scripts/fuzz.sh TARGET SECONDS [OPTION...]
#       fuzzes one target for that long, from its seeds (fuzz/corpus/TARGET)
#       and what earlier runs found (BUILD/corpus/TARGET, where new inputs
#       go); an input that fails is kept in BUILD/findings/TARGET/. OPTIONs
#       go to libFuzzer (e.g. -max_len=65536).
#   scripts/fuzz.sh --check [RUNS]
#       runs every target a fixed number of times (default 100) from its
#       seeds, several at once; fails when any of them finds a fault. The
#       tests run this.
#   scripts/fuzz.sh --list
#       the targets.
#   scripts/fuzz.sh --build
#       builds the targets only.
#
# QM_FUZZ_BUILD_DIR names the build folder (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QM_FUZZ_BUILD_DIR:-build-fuzz}
# test.sh has installed what is needed; run on its own, install it first.
command -v clang++ >/dev/null || bash scripts/deps.sh

# A fault stops the run at once; leaks count as faults, Qt's own one-time
# allocations aside.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

# The compilers are chosen once, when the folder is first configured; line
# tables are enough for the sanitizers' stacks, and the libraries compile in
# batches as in the tests' build.
build_targets() {
  local compilers=()
  [ -f "$build/build.ninja" ] || compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  cmake -S . -B "$build" -G Ninja -DQM_FUZZ=ON -DQM_DEBUG_INFO=lines -DQM_UNITY=ON -DQM_FUNCTION_ORDER=OFF "${compilers[@]}" >/dev/null
  cmake --build "$build" --target qm_fuzz
}

targets() {
  local exe
  for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && echo "${exe##*/fuzz_}"
  done
}

# Tokens that help the fuzzer build well-formed inputs of the target's kind.
dictionary_option() {
  case "$1" in
    json | fill_* | net_version | net_validate | net_user_names | net_packages) echo "-dict=$root/fuzz/dict/json.dict" ;;
    text_* | render_markup | render_page) echo "-dict=$root/fuzz/dict/report_text.dict" ;;
  esac
}

fuzz_one() {
  local target=$1 seconds=$2
  shift 2
  local exe="$build/fuzz/fuzz_$target"
  [ -x "$exe" ] || { echo "fuzz: no target \"$target\" (scripts/fuzz.sh --list)" >&2; exit 2; }
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  # shellcheck disable=SC2046
  "$exe" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 $(dictionary_option "$target") \
    -artifact_prefix="$build/findings/$target/" "$@" "$build/corpus/$target" "fuzz/corpus/$target"
}

check_one() {
  local target=$1 runs=$2 work=$3
  mkdir -p "$work/$target"
  # shellcheck disable=SC2046
  if "$build/fuzz/fuzz_$target" -runs="$runs" -seed=1 -timeout=25 $(dictionary_option "$target") \
    -artifact_prefix="$work/$target-" "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    echo ok >"$work/$target.result"
  else
    echo failed >"$work/$target.result"
  fi
}

check_all() {
  local runs=$1 target failed=0 missing=0 all
  all=$(targets)
  for target in $all; do
    if [ ! -d "fuzz/corpus/$target" ]; then
      echo "fuzz: $target has no seeds in fuzz/corpus/$target" >&2
      missing=1
    fi
  done
  [ "$missing" -eq 0 ] || exit 1
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for target in $all; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    check_one "$target" "$runs" "$work" &
  done
  wait
  for target in $all; do
    if [ "$(cat "$work/$target.result" 2>/dev/null)" != ok ]; then
      echo "fuzz: $target failed:" >&2
      tail -n 40 "$work/$target.log" >&2
      failed=1
    fi
  done
  [ "$failed" -eq 0 ] || exit 1
  echo "fuzz: $(echo "$all" | wc -w) targets, $runs runs each: no faults"
}

case "${1:-}" in
  --check)
    build_targets
    check_all "${2:-100}"
    ;;
  --list)
    build_targets >/dev/null
    targets
    ;;
  --build)
    build_targets
    ;;
  "" | -*)
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
  *)
    [ $# -ge 2 ] || { echo "usage: scripts/fuzz.sh TARGET SECONDS [OPTION...]" >&2; exit 2; }
    build_targets
    fuzz_one "$@"
    ;;
esac
