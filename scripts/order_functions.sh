#!/usr/bin/env bash
# Writes src/function_order.txt: the program's functions in the order a launch
# to the login window and a teacher's session (signing in, opening pupils,
# typing) first run them. The linker places them first, together
# (CMakeLists.txt, QM_FUNCTION_ORDER), so the code a session runs fills a few
# hundred pages of the executable instead of touching every part of it, and a
# launch takes fewer page faults. A function the list does not name (new
# code) is placed after them: a stale list costs memory, never a fault. Run
# it again after large changes and commit the list.
#
#   scripts/order_functions.sh [BUILD_DIR]    (default: build)
#
# It builds the program a second time, compiled with -finstrument-functions
# (in BUILD_DIR-first-calls), and runs the outside benchmarks' launches and
# sessions with it on a private X server (Xvfb), with the local stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
instrumented=$build-first-calls
calls=$(mktemp -d)
trap 'rm -rf "$calls"' EXIT

bash scripts/configure.sh "$build"
cmake --build "$build" --target Quillmark qm_bench qm_dictionary_image

mkdir -p "$instrumented"
cc -O2 -c -fPIC tools/funcorder/first_calls.c -o "$instrumented/first_calls.o"
cmake -S . -B "$instrumented" -G Ninja -DQM_DEBUG_INFO=lines -DQM_UNITY=ON -DQM_BENCH=OFF \
  -DQM_FUNCTION_ORDER=OFF -DCMAKE_CXX_FLAGS=-finstrument-functions \
  -DCMAKE_EXE_LINKER_FLAGS="$PWD/$instrumented/first_calls.o -lpthread" >/dev/null
cmake --build "$instrumented" --target Quillmark qm_dictionary_image

QM_FIRST_CALLS_DIR=$calls QM_BENCH_PROGRAM=$PWD/$instrumented/Quillmark \
  "$build/qm_bench" --benchmark_filter='^BM_(LaunchToLoginWindowByDamage|SignedInByDamage)'

python3 - "$instrumented/Quillmark" "$build/Quillmark" "$calls" src/function_order.txt <<'PY'
import os, re, subprocess, sys

instrumented, program, calls, out = sys.argv[1:]

def functions(binary):
    listing = subprocess.run(['nm', '--defined-only', binary], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in 'tTwW':
            yield int(fields[0], 16), fields[2]

# The compiler makes specialised copies (".isra.0", ".constprop.0", ".part.0",
# ".cold") that differ between the two builds: each copy of the program's
# build goes where the function it comes from first ran.
suffixes = re.compile(r'(\.(isra|constprop|part|cold)(\.\d+)?)+$')
at = dict(functions(instrumented))
copies = {}
for _, name in functions(program):
    copies.setdefault(suffixes.sub('', name), []).append(name)

# The processes in the order they started (the launches first).
order, placed = [], set()
for process in sorted(os.listdir(calls), key=int):
    with open(os.path.join(calls, process)) as listing:
        for line in listing:
            name = at.get(int(line, 16))
            if name is None:
                continue
            for copy in copies.get(suffixes.sub('', name), []):
                if copy not in placed:
                    placed.add(copy)
                    order.append(copy)
if len(order) < 500:
    sys.exit(f'only {len(order)} functions ran: the benchmarks did not run the program')
with open(out, 'w') as listing:
    listing.write('# The program\'s functions in the order a launch and a session first run them,\n'
                  '# for the linker (CMakeLists.txt). Written by scripts/order_functions.sh.\n')
    listing.write('\n'.join(order) + '\n')
print(f'{out}: {len(order)} functions')
PY
