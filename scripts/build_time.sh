#!/usr/bin/env bash
# Measures a cold build and test run as CI makes it: clones the checkout's
# committed state into a temporary folder, gives it an empty compiler cache of
# its own, runs ./test.sh there under /usr/bin/time -v and prints the wall
# time, the CPU-minutes (user + system), the size of the build folders and the
# ten longest compile steps.
#
#   scripts/build_time.sh            a cold run (empty cache)
#   scripts/build_time.sh --warm     a cold run, then a second run in another
#                                    clone folder with the cache the first left
#   scripts/build_time.sh --keep     keep the temporary folder and print it
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

warm=0
keep=0
for arg in "$@"; do
  case "$arg" in
    --warm) warm=1 ;;
    --keep) keep=1 ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-build-time.XXXXXX")
[ "$keep" -eq 1 ] || trap 'rm -rf "$work"' EXIT
export CCACHE_DIR=$work/ccache
mkdir -p "$CCACHE_DIR"

# Seconds a step took, from a .ninja_log (format 5: start end mtime output hash).
top_steps() {
  # sed, not head: head leaves sort writing to a closed pipe, which pipefail
  # takes for a failure and ends the script before the warm run.
  awk -F'\t' '!/^#/ { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' "$1" | sort -rn | sed -n '1,10p'
}

step_seconds() {
  awk -F'\t' '!/^#/ { s += ($2 - $1) / 1000 } END { printf "%.0f", s }' "$1"
}

measure() {
  local name=$1 clone=$work/$1
  git clone -q --no-hardlinks "$source" "$clone"
  ccache -z >/dev/null
  echo "== $name: $clone"
  local status=0
  (cd "$clone" && /usr/bin/time -v -o "$work/$name.time" ./test.sh >"$work/$name.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "./test.sh failed ($status); the end of its output:" >&2
    tail -n 40 "$work/$name.log" >&2
  fi
  awk -F': ' '
    /Elapsed \(wall clock\)/ { wall = $2 }
    /User time/ { user = $2 }
    /System time/ { sys = $2 }
    END { printf "wall %s, user %.0f s + system %.0f s = %.1f CPU-minutes\n", wall, user, sys, (user + sys) / 60 }
  ' "$work/$name.time"
  local dir
  for dir in build build-fuzz; do
    [ -d "$clone/$dir" ] || continue
    printf '%s: %s, summed step time %s s\n' "$dir" "$(du -sh "$clone/$dir" | cut -f1)" \
      "$(step_seconds "$clone/$dir/.ninja_log")"
  done
  printf 'both build folders: %s\n' "$(du -sch "$clone/build" "$clone/build-fuzz" 2>/dev/null | tail -n 1 | cut -f1)"
  echo "longest steps:"
  cat "$clone/build/.ninja_log" "$clone/build-fuzz/.ninja_log" 2>/dev/null | top_steps /dev/stdin
  ccache -s | sed -n '1,8p'
  grep -E '^[0-9]+% tests passed|fuzz: ' "$work/$name.log" || true
  return "$status"
}

measure cold
if [ "$warm" -eq 1 ]; then
  # Compile steps only: the warm build's summed step time is the measure.
  measure warm
fi
[ "$keep" -eq 0 ] || echo "kept: $work"
