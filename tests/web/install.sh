#!/usr/bin/env bash
# Installs the browser tests' node packages from tests/web/package-lock.json
# into build/web-node/ (outside the source folders, whose checks read every C
# file under them), without a browser download: Debian's chromium is used.
#   bash tests/web/install.sh [DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dir=${1:-$repo/build/web-node}
mkdir -p "$dir"
cp "$here/package.json" "$here/package-lock.json" "$here/.npmrc" "$dir/"
cd "$dir"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
