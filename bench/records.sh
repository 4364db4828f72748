#!/usr/bin/env bash
# Whole-process figures of the game as a child's fact record grows: for
# records of 10,000, 100,000 and 1,000,000 answers (bench/RecordMaker.h,
# made by robotablas_make_record), under a virtual X server (Xvfb), on an
# optimised build:
#   - start to first drawn frame of the launch and of the parents' view
#     (the game's log line; median and best of RUNS, each on a fresh copy);
#   - resident memory of every screen in a 1920x1080 window, 3 s after it
#     opened (max resident), with that record;
#   - the CSV export of the parents' view, headless: its time (the game's
#     log line, and the whole run less the same run without the export) and
#     the peak resident memory of the run with and without it.
# A record made by a build from before the database kept the figures is
# brought up to date the first time the parents' view opens (a one-time
# cost of about 2 s at a million answers), so give this script the build
# whose record maker made the record.
# Usage: bash bench/records.sh [BUILD_DIR] [RUNS] [SIZES...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/rel}"
runs="${2:-5}"
shift 2 2>/dev/null || shift $#
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
if [ ! -x "$build/robotablas" ] || [ ! -x "$build/robotablas_make_record" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROBOTABLAS_TESTS=OFF >/dev/null
  ninja -C "$build" -j4 robotablas robotablas_make_record
fi
bin="$(realpath "$build/robotablas")"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
# With a working sound device, as a child's machine has one.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

median() { grep . | sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "n/a"; else print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
fresh() { rm -rf "$work/data"; cp -r "$work/record-$1" "$work/data"; }  # size

printf 'wait 0.02\nquit\n' >"$work/first.txt"
printf 'wait 3\nquit\n' >"$work/stay.txt"
printf 'wait 0.5\ntap ExportButton\nwait 0.1\nquit\n' >"$work/export.txt"
printf 'wait 0.5\nwait 0.1\nquit\n' >"$work/noexport.txt"

for n in "${sizes[@]}"; do
  "$build/robotablas_make_record" "$work/record-$n" "$n" >/dev/null
  echo "record of $n answers ($(( $(stat -c %s "$work/record-$n/prefs.sqlite3") / 1024 / 1024 )) MB file):"
  for start in Launch ParentsView; do
    first=()
    for i in $(seq "$runs"); do
      fresh "$n"
      "$bin" --data-dir "$work/data" --start-scene "$start" --window 1920x1080 --script "$work/first.txt" \
        >/dev/null 2>&1
      first+=("$(sed -n 's/.*First frame drawn after \([0-9]*\) ms.*/\1/p' "$work/data/game.log" | head -1)")
    done
    echo "  first frame of $start (ms), $runs runs: ${first[*]}; median $(printf '%s\n' "${first[@]}" | median)," \
      "best $(printf '%s\n' "${first[@]}" | sort -n | head -1)"
  done
  line="  resident memory per screen, 3 s in a 1920x1080 window (MB):"
  top=0
  for scene in Launch Company Menu ActivitySelector Actividad 1VS1 RobotCustomize ParentsView; do
    fresh "$n"
    /usr/bin/time -f '%M' -o "$work/rss" "$bin" --data-dir "$work/data" --start-scene "$scene" \
      --window 1920x1080 --script "$work/stay.txt" >/dev/null 2>&1
    mb=$(( $(cat "$work/rss") / 1024 ))
    line+=" $scene $mb"
    [ "$mb" -gt "$top" ] && top=$mb
  done
  echo "$line; largest $top"
  times=()
  diffs=()
  for i in $(seq "$runs"); do
    fresh "$n"
    /usr/bin/time -f '%e %M' -o "$work/without" "$bin" --headless --data-dir "$work/data" --start-scene ParentsView \
      --script "$work/noexport.txt" >/dev/null 2>&1
    fresh "$n"
    /usr/bin/time -f '%e %M' -o "$work/with" "$bin" --headless --data-dir "$work/data" --start-scene ParentsView \
      --script "$work/export.txt" >/dev/null 2>&1
    times+=("$(sed -n 's/.*answers written to .* in \([0-9]*\) ms.*/\1/p' "$work/data/game.log" | head -1)")
    diffs+=("$(awk -v a="$(cut -d' ' -f1 "$work/with")" -v b="$(cut -d' ' -f1 "$work/without")" \
      'BEGIN { printf "%d", (a - b) * 1000 }')")
  done
  echo "  CSV export, headless: $(printf '%s\n' "${times[@]}" | median) ms by the" \
    "game's log (median of $runs), whole run less the run without it $(printf '%s\n' "${diffs[@]}" | median) ms;" \
    "peak resident with the export $(( $(cut -d' ' -f2 "$work/with") / 1024 )) MB, without" \
    "$(( $(cut -d' ' -f2 "$work/without") / 1024 )) MB"
done
