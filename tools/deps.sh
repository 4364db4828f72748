#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test, when
# any is missing: as root directly, otherwise through sudo; if neither works it
# prints the one apt-get line to run and stops.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libvorbis-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev libpugixml-dev nlohmann-json3-dev libutf8proc-dev
  libfontconfig-dev fonts-sil-andika fonts-dejavu-core
  libespeak-ng-dev espeak-ng-data
  libgtest-dev libbenchmark-dev libcpp-httplib-dev
  dpkg-dev
)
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
