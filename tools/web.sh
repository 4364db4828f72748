#!/usr/bin/env bash
# Builds the game for the browser into build/web/ and serves it on 127.0.0.1.
#
#   bash tools/web.sh                  build, then serve on port 8080
#   bash tools/web.sh --port N         ... on port N
#   bash tools/web.sh --build-only     build only
#
# build/web/ then holds index.html, robotablas.js/.wasm/.data, persist.js,
# sw.js (stamped with this build's files), manifest.webmanifest and the icons:
# a static folder any web server can serve. The libraries come from
# tools/web-deps.sh (cached outside the clone); missing Debian packages are
# installed with apt-get.
#
#   JOBS   parallel compile jobs (default 6)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --port=*) port=${1#--port=} ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
JOBS=${JOBS:-6}
out=$repo/build/web
tree=$repo/build/web-cmake

log() { echo "web.sh: $*" >&2; }
# shellcheck source=tools/apt-need.sh
. "$repo/tools/apt-need.sh"

# --- Debian packages -----------------------------------------------------------
# The fonts are packed into the data bundle from Debian's files; fonttools cuts
# them down to the letters the game's languages use. The icons are rendered by
# the game's icon program, built for this machine (web/icons.sh).
need=(emscripten fonts-sil-andika fonts-dejavu-core fonttools cmake g++ pkg-config libsdl2-dev libsdl2-image-dev)
command -v node >/dev/null 2>&1 || need+=(nodejs)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
apt_need "${need[@]}"

prefix=$(bash "$repo/tools/web-deps.sh" | tail -n 1)

# --- the program -------------------------------------------------------------
# Debian's emscripten needs Debian's acorn for its JavaScript steps.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$out"
emcmake cmake -S "$repo" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DROBOTABLAS_WEB_PREFIX="$prefix" -DROBOTABLAS_WEB_OUTPUT_DIR="$out" "${launcher[@]}" >"$tree.configure.log" 2>&1 ||
  { cat "$tree.configure.log" >&2; exit 1; }
cmake --build "$tree" -j"$JOBS"

# --- the page around it --------------------------------------------------------
for f in index.html persist.js sw.js manifest.webmanifest; do
  [ -f "$repo/web/$f" ] || { log "web/$f is missing"; exit 1; }
  cp "$repo/web/$f" "$out/$f"
done
if [ -f "$repo/web/icons.sh" ]; then
  bash "$repo/web/icons.sh" "$out"
fi
# Last, once every file is in place: the offline copy lists them all.
if [ -f "$repo/web/stamp.mjs" ]; then
  node "$repo/web/stamp.mjs" "$out" >/dev/null
fi

total=0
for f in "$out"/*; do
  [ -f "$f" ] || continue
  total=$((total + $(gzip -9c "$f" | wc -c)))
done
log "built $out ($(du -sh "$out" | cut -f1), $((total / 1024)) KiB gzipped)"

if [ "$serve" -eq 1 ]; then
  log "serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec node "$repo/web/serve.mjs" "$out" "$port"
fi
