#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmark.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=${QM_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target Quillmark
exec "$build/Quillmark" "$@"
