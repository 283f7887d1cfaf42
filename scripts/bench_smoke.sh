#!/usr/bin/env bash
# Runs every benchmark of qm_bench once, with the least repetitions, to its
# end: fails on a crash, a hang or a benchmark that reports an error. The
# figures of such a run mean nothing; it checks that each benchmark still
# runs.
#
#   scripts/bench_smoke.sh [build dir]      default build
#
# QM_BENCH_SMOKE_TIMEOUT bounds the whole run (default 25m).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${QM_BUILD_DIR:-build}}
bench="$PWD/$build/qm_bench"
[ -x "$bench" ] || { echo "bench_smoke: no $bench (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
start=$SECONDS
# Its own folder: some benchmarks write beside where they run.
(cd "$work" && env -u DISPLAY QT_QPA_PLATFORM=offscreen timeout --kill-after=30s "${QM_BENCH_SMOKE_TIMEOUT:-25m}" \
  "$bench" --benchmark_min_time=0 --benchmark_repetitions=1 \
  --benchmark_out="$work/out.json" --benchmark_out_format=json >"$work/stdout.log" 2>"$work/stderr.log") || status=$?

if [ "$status" -ne 0 ]; then
  case "$status" in
    124 | 137) echo "bench_smoke: the run hung (stopped after ${QM_BENCH_SMOKE_TIMEOUT:-25m})" >&2 ;;
    *) echo "bench_smoke: qm_bench ended with status $status" >&2 ;;
  esac
  echo "bench_smoke: the last benchmarks it reported, and its errors:" >&2
  tail -n 5 "$work/stdout.log" >&2
  tail -n 30 "$work/stderr.log" >&2
  exit 1
fi

# A benchmark that skips with an error still lets the run end with 0.
python3 - "$work/out.json" "$bench" <<'EOF'
import json, subprocess, sys
ran = json.load(open(sys.argv[1]))["benchmarks"]
errors = [(b["name"], b.get("error_message", "")) for b in ran if b.get("error_occurred")]
listed = subprocess.run([sys.argv[2], "--benchmark_list_tests"], capture_output=True, text=True,
                        env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"}).stdout.split()
names = {b.get("run_name", b["name"]) for b in ran}
missing = [n for n in listed if n not in names]
for name, message in errors:
    print(f"bench_smoke: {name}: {message}", file=sys.stderr)
for name in missing:
    print(f"bench_smoke: {name} did not run", file=sys.stderr)
if errors or missing:
    sys.exit(1)
print(f"bench_smoke: {len(listed)} benchmarks ran to their end")
EOF
echo "bench_smoke: $((SECONDS - start)) s"
