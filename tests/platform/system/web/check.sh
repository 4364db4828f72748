#!/bin/bash
# The engine services' browser versions, checked where they run: built with
# emcc against the libraries of tools/web-deps.sh, then NodeCheck under node
# (the digests against the desktop's known answers; speech and links without
# a page) and PageCheck in headless chromium (requests, analytics, a new
# tab, speech). Exits non-zero when a check fails.
#   bash tests/platform/system/web/check.sh
# puppeteer-core comes from PUPPETEER_MODULES (a folder with node_modules)
# or is installed once into the web cache (no browser download: Debian's
# chromium, or CHROMIUM, is the browser).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
prefix=$(bash "$root/tools/web-deps.sh" | tail -1)
out=$root/build/web-services-check
mkdir -p "$out/node" "$out/page"
export NODE_PATH=/usr/share/nodejs

flags=(-std=c++20 -O2 -sUSE_SDL=0 -DROBOTABLAS_VERSION='"check"' -I "$root/src" -I "$prefix/include"
       -I "$prefix/include/SDL2" -L "$prefix/lib" -lmd -lutf8proc -lSDL2 -sALLOW_MEMORY_GROWTH=1
       '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]')
system=(Crypto Device Log SafeFile Input)
sources=()
for f in "${system[@]}"; do sources+=("$root/src/platform/system/$f.cpp"); done
sources+=("$root/src/platform/media/SpeechSynthWeb.cpp" "$root/src/platform/media/SpeechVoices.cpp")

em++ "$here/NodeCheck.cpp" "${sources[@]}" "${flags[@]}" -o "$out/node/check.js"
node --no-experimental-fetch "$out/node/check.js"

for f in Http HttpWeb HttpRules Analytics AnalyticsQueue; do sources+=("$root/src/platform/system/$f.cpp"); done
em++ "$here/PageCheck.cpp" "${sources[@]}" "${flags[@]}" -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 \
  -o "$out/page/check.js"
cp "$here/page-stubs.js" "$out/page/"
cat > "$out/page/index.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>running</title></head><body>
<script src="page-stubs.js"></script>
<script>var Module = {print: function(t) { console.log(t); }, printErr: function(t) { console.log(t); }};</script>
<script src="check.js"></script></body></html>
HTML

modules=${PUPPETEER_MODULES:-${XDG_CACHE_HOME:-$HOME/.cache}/robotablas-web/npm}
if ! (cd "$modules" 2>/dev/null && node -e "require.resolve('puppeteer-core')" 2>/dev/null); then
  mkdir -p "$modules"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$modules" --no-audit --no-fund puppeteer-core >/dev/null
fi
node "$here/run-page-check.mjs" "$out/page" "$modules"
