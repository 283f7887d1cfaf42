#!/usr/bin/env bash
# Raises a job started at the lowest priority beside others, with every
# process it has started so far, to normal priority: once something waits for
# it, at the lowest priority it would get almost no core on a machine busy
# with other work. A process it starts later takes its parent's priority.
# Raising a priority needs root, as CI runs; elsewhere it stays as it was.
#
#   bash scripts/raise_priority.sh PID
set -uo pipefail

descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# shellcheck disable=SC2046
renice -n 0 -p "$1" $(descendants "$1") >/dev/null 2>&1 || true
