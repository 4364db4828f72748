#!/usr/bin/env bash
# Builds the WebAssembly library set if needed (tools/web-deps.sh), links the
# probe against it into probe.html/.js/.wasm, and runs it under node when node
# is there. Exit status 0 means every library did its job.
#
#   bash tools/web-probe/build.sh [output-dir]     (default: build/web-probe)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=${1:-$repo/build/web-probe}
prefix=$(bash "$repo/tools/web-deps.sh" | tail -n 1)
font=/usr/share/fonts/truetype/andika/Andika-Regular.ttf
[ -f "$font" ] || { echo "web-probe: $font is missing (fonts-sil-andika)" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$out"
# emcc's HTML output crashes at -O2 in this emscripten: the page is written here.
# SDL built from source needs two runtime helpers emscripten's own port pulls in.
# The game's own files, packed into the module's file system the way the
# browser build will preload its fonts and assets.
emcc -std=c++20 -O2 -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 \
  '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]' \
  -I"$prefix/include" -I"$prefix/include/SDL2" "$here/probe.cpp" \
  -L"$prefix/lib" -lSDL2_ttf -lSDL2_image -lharfbuzz -lfreetype -lSDL2 -lsqlite3 \
  -lvorbisfile -lvorbis -logg -lpugixml -lutf8proc -lmd \
  --embed-file "$font@/fonts/Andika-Regular.ttf" \
  --embed-file "$repo/assets/sprites/ui/icon_close.svg@/assets/icon_close.svg" \
  --embed-file "$repo/assets/audio/fx/victory.ogg@/assets/victory.ogg" \
  -o "$out/probe.js"
cat >"$out/probe.html" <<'HTML'
<!doctype html>
<html lang="en">
<meta charset="utf-8">
<title>Robotablas web probe</title>
<pre id="log"></pre>
<script>
  var log = document.getElementById("log");
  var Module = { print: function (t) { log.textContent += t + "\n"; }, printErr: function (t) { log.textContent += t + "\n"; } };
</script>
<script src="probe.js"></script>
</html>
HTML
ls -l "$out"/probe.html "$out"/probe.js "$out"/probe.wasm >&2
if command -v node >/dev/null 2>&1; then
  # This emscripten loads the .wasm through fetch() when node has one, and
  # node's fetch cannot read local paths: keep it on the file system.
  node_flags=()
  node --no-experimental-fetch -e '' 2>/dev/null && node_flags=(--no-experimental-fetch)
  (cd "$out" && node "${node_flags[@]}" probe.js)
else
  echo "web-probe: linked; node is not installed, so it was not run" >&2
fi
