#!/usr/bin/env bash
# Compiles alone (syntax only) each library file that the last session's commits
# changed, and each one that includes a header they changed. The batched build
# of ./test.sh hides a file that uses a name only a neighbour in its batch
# includes; a plain configure (a developer's, the sanitizer build) then stops.
#
#   scripts/alone_check.sh [BUILD_DIR] [--all]
#
# BUILD_DIR is a configured build folder (default build); its compile commands
# give each library's flags. --all checks every library file.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
all=0
for arg in "$@"; do
  case "$arg" in
    --all) all=1 ;;
    *) build=$arg ;;
  esac
done
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "alone_check: no $commands (configure first)" >&2; exit 2; }

if [ "$all" = 1 ]; then
  mapfile -t files < <(git ls-files 'src/*.cpp')
else
  # Six hours before the newest commit: the commits of the last session.
  newest=$(git log -1 --format=%ct HEAD)
  since=$(date -u -d "@$((newest - 6 * 3600))" +%Y-%m-%dT%H:%M:%SZ)
  mapfile -t changed < <(git log --since="$since" --format= --name-only HEAD -- 'src/*.cpp' 'src/*.h' | sort -u)
  # Uncommitted changes count too, so a developer can run it before a commit.
  mapfile -t -O "${#changed[@]}" changed < <(git diff --name-only HEAD -- 'src/*.cpp' 'src/*.h')
  files=()
  for f in "${changed[@]}"; do
    [ -f "$f" ] || continue
    case "$f" in
      *.cpp) files+=("$f") ;;
      *.h) mapfile -t -O "${#files[@]}" files < <(git grep -l -F "#include \"${f#src/}\"" -- 'src/*.cpp' || true) ;;
    esac
  done
  mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u | sed '/^$/d')
fi
[ "${#files[@]}" -gt 0 ] || { echo "alone_check: no library file changed"; exit 0; }

# Each library compiles all its files with one set of flags: take them from
# any of its commands (a batch's or a single file's) and put the file alone in.
python3 - "$commands" "${files[@]}" >"$build/alone_check.commands" <<'EOF'
import json, os, shlex, sys
commands = json.load(open(sys.argv[1]))
flags = {}
for c in commands:
    words = shlex.split(c["command"]) if "command" in c else c["arguments"]
    out = words[words.index("-o") + 1] if "-o" in words else ""
    # CMakeFiles/qm_<layer>.dir/...
    part = out.split("/")
    if len(part) < 2 or not part[1].startswith("qm_") or not part[1].endswith(".dir"):
        continue
    target = part[1][:-4]
    if target in flags:
        continue
    kept, skip = [], False
    for w in words:
        if skip:
            skip = False
            continue
        if w in ("-o", "-c", "-MF", "-MT"):
            skip = True
            continue
        if w in ("-MD",) or w.endswith((".cxx", ".cpp")):
            continue
        kept.append(w)
    flags[target] = (c["directory"], kept)
root = os.getcwd()
tkbase = []
for line in open(os.path.join(root, "src/layers.txt")):
    if line.startswith("tkbase") and "=" in line:
        tkbase = line.split("=", 1)[1].split()
for f in sys.argv[2:]:
    layer = f.split("/")[1]
    if layer == "toolkit" and os.path.splitext(os.path.basename(f))[0] in tkbase:
        layer = "tkbase"
    target = "qm_" + layer
    if target not in flags:
        continue  # not part of a library (main.cpp)
    directory, words = flags[target]
    print(shlex.join(["cd", directory]) + " && " + shlex.join(words + ["-fsyntax-only", os.path.join(root, f)]))
EOF

count=$(wc -l <"$build/alone_check.commands")
echo "alone_check: compiling $count library file(s) alone"
failed=0
# One compiler per core; a file that fails prints its errors and fails the run.
xargs -P "$(nproc)" -d '\n' -I{} bash -c '{} || exit 1' <"$build/alone_check.commands" || failed=1
if [ "$failed" != 0 ]; then
  echo "alone_check: a file does not compile alone (above): include what it uses" >&2
  exit 1
fi
echo "alone_check: every file compiles alone"
