#!/usr/bin/env bash
# Renders the browser build's icons from packaging/robotablas.svg with the
# game's own icon renderer (the desktop icons come from the same program):
#   bash web/icons.sh OUT_DIR
# Needs g++ and the desktop SDL2 / SDL2_image development files.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: bash web/icons.sh OUT_DIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
svg="$repo/packaging/robotablas.svg"
# shellcheck disable=SC2046
g++ -O1 -o "$tmp/iconrender" "$repo/packaging/IconRender.cpp" $(pkg-config --cflags --libs sdl2 SDL2_image)
"$tmp/iconrender" "$svg" 192 "$out/icon-192.png"
"$tmp/iconrender" "$svg" 512 "$out/icon-512.png"
# A maskable icon is cut to any shape inside its middle 80%: the same picture
# at 80% on a full-bleed sky square.
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
  echo '<rect width="256" height="256" fill="#46B3E6"/>'
  echo '<g transform="translate(25.6 25.6) scale(0.8)">'
  sed -e '0,/<svg[^>]*>/d' -e 's#</svg>##' "$svg"
  echo '</g></svg>'
} >"$tmp/maskable.svg"
"$tmp/iconrender" "$tmp/maskable.svg" 512 "$out/icon-maskable-512.png"
