#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and run.sh need; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev libqt6opengl6-dev libgl-dev libqt6svg6
  libcurl4-openssl-dev libssl-dev zlib1g-dev libpng-dev libjpeg-dev libjpeg62-turbo-dev
  libarchive-dev liblzma-dev libexpat1-dev libfontconfig-dev rapidjson-dev
  libcpp-httplib-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  tango-icon-theme wbritish qpdf poppler-utils xvfb xauth unrtf
  # The SMTP sink the e-mail tests send to (tools/smtpsink, system python3).
  python3-aiosmtpd
  # Independent readers the output tests open the program's files with:
  # Ghostscript for PDF, LibreOffice for RTF, libwmf for metafiles.
  ghostscript libreoffice-writer-nogui libwmf-bin
  # unzip, which the export tests read their archives with.
  unzip
  libhunspell-dev hunspell-en-gb
  # The benchmarks that time the program by the X server's drawing reports.
  libx11-dev libxdamage-dev libxtst-dev
  # The program driven on a real X server with a window manager, keys and
  # clicks made by the server (tests/desktop), and xprop, which reads the
  # window manager's stacking order.
  openbox xdotool x11-utils
  # The fuzz and sanitizer builds: clang with its sanitizer and libFuzzer
  # runtimes, and llvm's symbolizer for readable stacks.
  clang libclang-rt-14-dev llvm
  # pgrep and pkill: CI raises the priority of the work it waits for, and a
  # desktop road ends the copies of the program it started.
  procps
)

# One query for every package: a run with nothing missing returns at once.
declare -A installed=()
while read -r name state; do
  [ "$state" = "installed" ] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
