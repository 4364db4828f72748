#!/usr/bin/env bash
# Builds the game's libraries as static WebAssembly libraries, from Debian 12's
# own source packages, with Debian 12's emscripten. Nothing is written into the
# clone: everything lives in a cache keyed by the emscripten version and every
# source package version (and the patches in tools/web-patches/), so a second
# run is a no-op and a version bump builds a fresh prefix beside the old one.
#
#   bash tools/web-deps.sh            prints the prefix (include/, lib/) on the last line
#
#   ROBOTABLAS_WEB_CACHE   where the cache lives (default ${XDG_CACHE_HOME:-$HOME/.cache}/robotablas-web)
#   JOBS                   parallel compile jobs (default 8)
set -euo pipefail

CACHE=${ROBOTABLAS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/robotablas-web}
JOBS=${JOBS:-8}
# Debian 12 source package names, in build order (later ones link earlier ones).
SOURCES=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-image sqlite3 pugixml utf8proc
         libogg libvorbis nlohmann-json3 libmd)
HOST_TOOLS=(emscripten dpkg-dev tcl cmake make patch)
# <source package>-*.patch here is applied to that package's unpacked source.
PATCHES=$(cd "$(dirname "$0")" && pwd)/web-patches

log() { echo "web-deps: $*" >&2; }
# shellcheck source=tools/apt-need.sh
. "$(dirname "$0")/apt-need.sh"

# --- host tools --------------------------------------------------------------
apt_need "${HOST_TOOLS[@]}"

# --- source entries ----------------------------------------------------------
# apt-get source needs deb-src lines. They are made from the archives the
# machine already uses, so the sources come from the same place and snapshot
# as its binaries.
has_deb_src() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
  grep -qsiE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources && return 0
  return 1
}
if ! has_deb_src; then
  entries=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Each deb822 stanza that carries binaries gets a copy carrying sources.
    entries+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
                    /(^|\n)Types:[^\n]*deb/ && !/Enabled:[[:space:]]*no/ {
                      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
    entries+=$'\n\n'
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    entries+=$(sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f")
    entries+=$'\n'
  done
  if ! grep -q '[^[:space:]]' <<<"$entries"; then
    log "no apt sources found to derive source entries from"
    exit 1
  fi
  if grep -q '^Types:' <<<"$entries"; then
    target=/etc/apt/sources.list.d/robotablas-web-src.sources
  else
    target=/etc/apt/sources.list.d/robotablas-web-src.list
  fi
  log "adding source entries in $target"
  printf '%s\n' "$entries" | as_root tee "$target" >/dev/null
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi

# --- the cache key -----------------------------------------------------------
candidate_source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}
declare -A VERSION
key_text="emscripten $(dpkg-query -W -f='${Version}' emscripten)"
for s in "${SOURCES[@]}"; do
  v=$(candidate_source_version "$s")
  if [ -z "$v" ]; then
    log "source package $s is not known to apt (is apt-get update needed?)"
    exit 1
  fi
  VERSION[$s]=$v
  key_text+=$'\n'"$s $v"
  for p in "$PATCHES/$s"-*.patch; do
    if [ -f "$p" ]; then key_text+=$'\n'"patch $(basename "$p") $(sha256sum <"$p" | cut -c1-16)"; fi
  done
done
KEY=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
ROOT=$CACHE/$KEY
PREFIX=$ROOT/prefix
if [ -f "$ROOT/complete" ]; then
  echo "$PREFIX"
  exit 0
fi
mkdir -p "$ROOT/src" "$ROOT/build" "$ROOT/stamps" "$PREFIX/include" "$PREFIX/lib"
printf '%s\n' "$key_text" >"$ROOT/versions"

# --- fetching and building ---------------------------------------------------
# emscripten's JavaScript tools need Debian's node modules (acorn); a node
# that is not Debian's own does not look for them there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Configure checks run test programs under node; this emscripten loads their
# .wasm through fetch() whenever node has one, which cannot read local paths.
if node --no-experimental-fetch -e '' 2>/dev/null; then
  export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"
fi
# -O2 goes only into the real compiles: configure checks link at -O0, which
# keeps emcc's per-link optimiser out of the hundreds of checks.
OPT=(-O2)

fetch() { # source package -> prints its unpacked directory
  local s=$1 v=${VERSION[$1]} dir
  dir=$ROOT/src/$s
  if [ ! -d "$dir/tree" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --only-source "$s=$v" >&2)
    local unpacked
    unpacked=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    for p in "$PATCHES/$s"-*.patch; do
      [ -f "$p" ] || continue
      patch -s -p1 -d "$unpacked" <"$p" >&2 || { log "$(basename "$p") does not apply"; rm -rf "$dir"; return 1; }
    done
    mv "$unpacked" "$dir/tree"
  fi
  echo "$dir/tree"
}

cmake_build() { # name source-dir cmake-args...
  local name=$1 src=$2
  shift 2
  local b=$ROOT/build/$name
  rm -rf "$b"
  # emcmake's own test-program runner passes node a flag newer node refuses.
  emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="${OPT[*]}" \
    -DCMAKE_CXX_FLAGS_RELEASE="${OPT[*]}" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" "$@" >"$b.log" 2>&1 || {
    tail -n 40 "$b.log" >&2
    return 1
  }
  { emmake cmake --build "$b" -j"$JOBS" && cmake --install "$b"; } >>"$b.log" 2>&1 || {
    tail -n 40 "$b.log" >&2
    return 1
  }
}

build_libsdl2() {
  cmake_build libsdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
}
build_freetype() {
  cmake_build freetype "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_harfbuzz() {
  cmake_build harfbuzz "$1" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF
}
build_libsdl2-ttf() {
  cmake_build libsdl2-ttf "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
}
build_libsdl2-image() {
  # Only what the game loads: PNG and SVG, through the decoders the library carries itself.
  local off=()
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do off+=(-DSDL2IMAGE_$f=OFF); done
  cmake_build libsdl2-image "$1" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF "${off[@]}"
}
build_sqlite3() {
  # The amalgamation is generated with the host's tools; only sqlite3.c is cross-compiled.
  local src=$1 b=$ROOT/build/sqlite3
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl && make sqlite3.c sqlite3.h) >"$b.log" 2>&1 || {
    tail -n 40 "$b.log" >&2
    return 1
  }
  (cd "$b" && emcc "${OPT[@]}" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o) >>"$b.log" 2>&1 || {
    tail -n 40 "$b.log" >&2
    return 1
  }
  cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$PREFIX/include/"
}
build_pugixml() { cmake_build pugixml "$1" -DPUGIXML_BUILD_TESTS=OFF; }
build_utf8proc() { cmake_build utf8proc "$1" -DUTF8PROC_ENABLE_TESTING=OFF; }
build_libogg() {
  # CMake cannot read type sizes out of a .js test program: these are wasm32's.
  cmake_build libogg "$1" -DINSTALL_DOCS=OFF -DINT16_SIZE=2 -DUINT16_SIZE=2 -DU_INT16_SIZE=2 -DINT32_SIZE=4 \
    -DUINT32_SIZE=4 -DU_INT32_SIZE=4 -DINT64_SIZE=8 -DSHORT_SIZE=2 -DINT_SIZE=4 -DLONG_SIZE=4 -DLONG_LONG_SIZE=8
}
build_libvorbis() { cmake_build libvorbis "$1"; }
build_nlohmann-json3() {
  mkdir -p "$PREFIX/include/nlohmann"
  cp -r "$1/single_include/nlohmann/." "$PREFIX/include/nlohmann/"
}
build_libmd() {
  local src=$1 b=$ROOT/build/libmd
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && emconfigure "$src/configure" --prefix="$PREFIX" \
    --disable-shared --enable-static && emmake make -j"$JOBS" && emmake make install) >"$b.log" 2>&1 || {
    tail -n 40 "$b.log" >&2
    return 1
  }
}

build_one() {
  local s=$1 start=$SECONDS tree
  [ -f "$ROOT/stamps/$s" ] && return 0
  log "building $s ${VERSION[$s]}"
  tree=$(fetch "$s") || return 1
  "build_$s" "$tree" || {
    log "$s failed to build (log: $ROOT/build/$s.log)"
    return 1
  }
  echo "$((SECONDS - start))" >"$ROOT/stamps/$s"
  log "$s done in $((SECONDS - start)) s"
}

# Most of the time goes into configure checks, one emcc link each, which run
# one at a time: independent chains run side by side, sharing JOBS.
CHAINS=("libsdl2 libsdl2-image" "freetype harfbuzz" "libogg libvorbis pugixml"
        "sqlite3 utf8proc nlohmann-json3 libmd")
ALL_JOBS=$JOBS
JOBS=$(((ALL_JOBS + ${#CHAINS[@]} - 1) / ${#CHAINS[@]}))
pids=()
for chain in "${CHAINS[@]}"; do
  (for s in $chain; do build_one "$s" || exit 1; done) &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ $failed -eq 0 ] || exit 1
JOBS=$ALL_JOBS
build_one libsdl2-ttf || exit 1
touch "$ROOT/complete"
echo "$PREFIX"
