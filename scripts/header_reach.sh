#!/bin/sh
# How many of the program's translation units include each header of a
# folder, directly or not. Only sources under src/ count (no tests, tools,
# benchmarks or fuzzers).
#
# A unity build merges many sources into one object, so the build's own
# dependency files cannot tell which source pulled a header in. Instead this
# takes each source's compile command from compile_commands.json (a unity
# batch's command stands for every source the batch includes) and asks the
# compiler for that one source's headers with -MM. Needs only a configured
# build folder; nothing is built. QM_REACH_JOBS compilers run at once (2).
#
#   scripts/header_reach.sh [build folder] [header folder] [how many]
#   scripts/header_reach.sh build src/model 10
set -eu
build=${1:-build}
folder=${2:-src/model}
top=${3:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$root" "$build" "$folder" "$top" "${QM_REACH_JOBS:-2}" <<'EOF'
import json, os, re, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

root, build, folder, top, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
src = os.path.join(root, "src") + os.sep
prefix = os.path.join(root, folder.rstrip("/")) + os.sep

def program_source(path):
    return path.startswith(src) and path.endswith(".cpp")

# (source, argument list without output and input) for every program source
units = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c"):
            skip = a == "-o"
            continue
        if a == entry["file"]:
            continue
        kept.append(a)
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    sources = [path]
    if "/Unity/" in path:
        text = open(path).read()
        sources = [os.path.normpath(p) for p in re.findall(r'#include\s+"([^"]+)"', text)]
    for s in sources:
        if program_source(s):
            units[s] = (entry["directory"], kept)

def headers(item):
    source, (directory, args) = item
    out = subprocess.run(args + ["-MM", "-MG", source], cwd=directory, capture_output=True, text=True, check=True)
    found = set()
    for word in out.stdout.replace("\\\n", " ").split()[1:]:
        path = os.path.normpath(os.path.join(directory, word))
        if path.startswith(prefix) and path.endswith(".h"):
            found.add(os.path.relpath(path, root))
    return found

reach = {}
with ThreadPoolExecutor(jobs) as pool:
    for found in pool.map(headers, sorted(units.items())):
        for h in found:
            reach[h] = reach.get(h, 0) + 1
print("%d program translation units; a third is %d" % (len(units), len(units) // 3))
for h, n in sorted(reach.items(), key=lambda kv: (-kv[1], kv[0]))[:top]:
    print("%6d %s" % (n, h))
EOF
