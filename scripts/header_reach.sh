#!/bin/sh
# How many of the program's translation units include each header of a
# folder, directly or not, from the dependency data of a finished build.
# Only objects built from src/ count (no tests, tools, benchmarks or fuzzers).
#
#   scripts/header_reach.sh [build folder] [header folder] [how many]
#   scripts/header_reach.sh build src/model 10
set -eu
build=${1:-build}
folder=${2:-src/model}
top=${3:-10}
ninja -C "$build" -t deps | awk -v folder="$folder/" -v top="$top" '
    /^[^ \t]/ {
        object = $1
        sub(/:$/, "", object)
        program = (object ~ /(^|\/)src\// && object !~ /(^|\/)(tests|tools|bench|fuzz)\//)
        if (program) units++
        next
    }
    program && NF {
        header = $1
        at = index(header, folder)
        if (at == 0 || header !~ /\.h$/) next
        header = substr(header, at)
        if (!((object, header) in seen)) {
            seen[object, header] = 1
            reach[header]++
        }
    }
    END {
        printf "%d program translation units; a third is %d\n", units, units / 3
        for (h in reach) printf "%6d %s\n", reach[h], h | "sort -rn | head -n " top
    }'
