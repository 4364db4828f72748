#!/usr/bin/env bash
# Installs the Debian 12 packages one job needs, when any is missing: as root
# directly, otherwise through sudo; if neither works it prints the one
# apt-get line to run and stops.
#
#   bash tools/deps.sh [play] [test] [package] [bench]     (default: play)
#
#   play     build the game and play it (tools/play.sh)
#   test     play, plus the test suite's libraries and clang-format (tools/test.sh)
#   package  play, plus making and checking the Debian package (tools/package-check.sh)
#   bench    play, plus the benchmarks and the whole-process measures (bench/)
set -euo pipefail
BUILD=(cmake ninja-build g++ pkg-config)
LIBS=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libvorbis-dev
      libsqlite3-dev libcurl4-openssl-dev libssl-dev libpugixml-dev nlohmann-json3-dev libutf8proc-dev
      libfontconfig-dev libespeak-ng-dev)
# What the game uses at run time beyond the libraries: fonts, voices, and
# xdg-open for the links to web pages.
RUN=(fonts-sil-andika fonts-dejavu-core espeak-ng-data xdg-utils)
TEST=(libgtest-dev libcpp-httplib-dev clang-format)
PACKAGE=(git dpkg-dev lintian desktop-file-utils appstream groff-base)
BENCH=(libbenchmark-dev xvfb libx11-dev gcc time)

[ $# -eq 0 ] && set -- play
PACKAGES=("${BUILD[@]}" "${LIBS[@]}" "${RUN[@]}")
for job in "$@"; do
  case "$job" in
    play) ;;
    test) PACKAGES+=("${TEST[@]}") ;;
    package) PACKAGES+=("${PACKAGE[@]}") ;;
    bench) PACKAGES+=("${BENCH[@]}") ;;
    *) echo "tools/deps.sh: unknown job '$job' (play, test, package, bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive $line
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null 2>&1 || true
  sudo DEBIAN_FRONTEND=noninteractive $line
else
  echo "Some packages are missing. Run this as root, then try again:" >&2
  echo "  $line" >&2
  exit 1
fi
