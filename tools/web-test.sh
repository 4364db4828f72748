#!/usr/bin/env bash
# The browser tests: builds the game for the browser (tools/web.sh) and checks
# it in Debian's headless chromium through puppeteer-core, with the page's own
# pieces on a small program first and the engine services' browser versions
# on their own. tools/test.sh runs it after the desktop suite.
#   bash tools/web-test.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
log() { echo "web-test.sh: $*" >&2; }
# shellcheck source=tools/apt-need.sh
. "$repo/tools/apt-need.sh"
need=(chromium)
command -v npm >/dev/null 2>&1 || need+=(npm)
apt_need "${need[@]}"

step() { echo "== $*"; }
step "the browser build"
bash tools/web.sh --build-only
step "the browser tests' node packages"
bash tests/web/install.sh >/dev/null
step "the page, saved data and offline copy on a small program"
bash tests/web/fixture/build.sh build/web-fixture
node tests/web/fixture/run.mjs build/web-fixture
step "the engine services in the browser"
PUPPETEER_MODULES="$repo/build/web-node" bash tests/platform/system/web/check.sh
step "the game in the browser"
node tests/web/run.mjs build/web
