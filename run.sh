#!/usr/bin/env bash
# Installs what is missing, builds, starts the local stand-in service with the
# demo school on free loopback ports, and starts Quillmark signed in to it.
#
#   ./run.sh                 the demo school, fresh, in a temporary folder
#   ./run.sh --keep DIR      keep the stand-in's database and the program's
#                            data folder in DIR (offline mode works next time)
#   ./run.sh --login         stop at the login window: sign in by hand
#   ./run.sh --smoke         the same road without staying open: exits 0 once
#                            the main window is reached (QT_QPA_PLATFORM=offscreen
#                            runs it without a display)
set -euo pipefail
cd "$(dirname "$0")"

smoke=0
login=0
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1 ;;
    --login) login=1 ;;
    --keep) keep=${2:?--keep needs a folder}; shift ;;
    *) echo "usage: ./run.sh [--smoke] [--login] [--keep DIR]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/deps.sh
build=${QM_BUILD_DIR:-build}
# Configuring costs seconds at every start: a folder that configure.sh already
# configured, with the options it gives, is only built (CMake still configures
# again by itself when a CMakeLists.txt changes).
configure_stamp() {
  {
    sha256sum scripts/configure.sh | cut -d' ' -f1
    grep -E '^(CMAKE_GENERATOR|CMAKE_HOME_DIRECTORY|QM_[A-Z_]+):' "$build/CMakeCache.txt" 2>/dev/null || true
  } | sha256sum | cut -d' ' -f1
}
stamp="$build/run-configured.stamp"
if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ] ||
  [ "$(cat "$stamp" 2>/dev/null || true)" != "$(configure_stamp)" ]; then
  bash scripts/configure.sh "$build"
  configure_stamp >"$stamp"
fi
cmake --build "$build" --target Quillmark localhub

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-run.XXXXXX")
base=${keep:-$work}
mkdir -p "$base"
base=$(cd "$base" && pwd -P)
hub_pid=""
cleanup() {
  if [ -n "$hub_pid" ]; then
    kill "$hub_pid" 2>/dev/null || true
    wait "$hub_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The stand-in picks free ports and names them on its first line.
# Its AI fake listens over TLS with a certificate made in the run's folder.
mkdir -p "$work/tls"
chmod 700 "$work/tls"
"$build/tools/localhub/localhub" --db "$base/localhub.sqlite" --fixture tools/localhub/demo_school.json \
  --tls-dir "$work/tls" >"$work/localhub.out" 2>"$work/localhub.err" &
hub_pid=$!
ports=""
for _ in $(seq 1 100); do
  ports=$(head -n 1 "$work/localhub.out" 2>/dev/null || true)
  case "$ports" in primary=*) break ;; esac
  if ! kill -0 "$hub_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
case "$ports" in
  primary=*) ;;
  *) echo "run.sh: the stand-in did not start:" >&2; cat "$work/localhub.err" >&2; exit 1 ;;
esac
primary=$(sed -n 's/.*primary=\([0-9]*\).*/\1/p' <<<"$ports")
secondary=$(sed -n 's/.*secondary=\([0-9]*\).*/\1/p' <<<"$ports")
ai=$(sed -n 's/.* ai=\([0-9]*\).*/\1/p' <<<"$ports")

# The program's data folder, with plain http for the stand-in on loopback.
data="$base/data"
mkdir -p "$data/Quillmark"
chmod 700 "$data" "$data/Quillmark"
if [ ! -f "$data/Quillmark/proxy.txt" ]; then
  printf 'ServerSSL=0\nUseProxy=0\n' >"$data/Quillmark/proxy.txt"
  chmod 600 "$data/Quillmark/proxy.txt"
fi

# The demo teacher's password reaches the program through its environment,
# which the program reads once and clears; it is never on a command line.
export QUILLMARK_HOSTS="127.0.0.1:$primary,127.0.0.1:$secondary"
export QUILLMARK_AI_HOST="127.0.0.1:$ai"
export QUILLMARK_CA_FILE="$work/tls/ai-cert.pem"
signin=()
if [ "$login" = 0 ]; then
  export QUILLMARK_SIGNIN_PASSWORD=Bluebell2024
  signin=(-licence larkspur -username jpatel)
fi
if [ "$smoke" = 1 ]; then
  export QUILLMARK_SMOKE=1
  # Nobody is there to answer the first-run notices: the demo teacher has
  # seen them already.
  user="$data/Quillmark/LARKSPUR/jpatel"
  if [ "$login" = 0 ] && [ ! -f "$user/personal.txt" ]; then
    mkdir -p "$user"
    chmod 700 "$data/Quillmark/LARKSPUR" "$user"
    printf '[Settings]\nSeenTerms=1\nSeenNewsletter=1\n' >"$user/personal.txt"
    chmod 600 "$user/personal.txt"
  fi
  # Without a display (a server, a container) the road runs on no screen.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
  fi
fi
status=0
"$build/Quillmark" "${signin[@]}" -path "$data/" || status=$?
exit "$status"
