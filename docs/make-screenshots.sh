#!/usr/bin/env bash
# Makes the README's pictures with the game itself (headless, fixed seed,
# fresh data folder): docs/menu.png and docs/activity.png.
#   bash docs/make-screenshots.sh [path/to/robotablas]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/dev/robotablas}"
if [ ! -x "$bin" ]; then
  echo "make-screenshots.sh: no $bin; build it with the README's developer set-up first" >&2
  exit 1
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" --headless --seed 3 --data-dir "$data/menu" --start-scene Menu --screenshot-at 4 docs/menu.png
cat >"$data/activity.txt" <<'SCRIPT'
# table 2 (a fresh folder's choice): two right answers, a third half typed
wait 0.5
tap GO
wait 4.2
key 2
key Return
wait 1.1
key 4
key Return
wait 1.1
key 6
wait 0.3
screenshot docs/activity.png
quit
SCRIPT
"$bin" --headless --seed 3 --data-dir "$data/activity" --start-scene Actividad --script "$data/activity.txt"
