#!/usr/bin/env bash
# Whole-process figures of the game, measured with /usr/bin/time under a
# virtual X server (Xvfb), on an optimised build:
#   - start to first drawn frame (window, software renderer): the game's own
#     launch, and the developer gallery (the busiest first frame);
#   - resident memory of the gallery in a window and headless;
#   - the wall time of a bare start and exit (--version), the part of the
#     start that happens before the program's own clock starts;
#   - resident memory of each game screen in a 1920x1080 window (3 s);
#   - resident memory along one journey through the screens (launch, logos,
#     menu, selector, an activity in play, robot, race, parents, back), the
#     largest of each stretch and the peak of the whole run; the same for one
#     practice in play and its experience screen;
#   - CPU use while the main menu idles in the window (bench/tools/probe.c),
#     and in play: the 30 s from GO (tapped 1 s after the activity scene
#     opened: the opening, the first exercise, the robot's greeting, then the
#     exercise waiting for an answer), and the same second by second;
#   - the scripted headless one-player activity and two-player race of
#     tests/flows as multiples of real time (game time = the script's waits).
# Windowed runs have a working sound device (SDL_AUDIODRIVER=dummy unless
# set): the music and the effects are mixed as on a child's machine.
# Usage: bash bench/whole_process.sh [BUILD_DIR] [RUNS]
# Needs Xvfb, libx11-dev, a C compiler and /usr/bin/time (tools/deps.sh bench
# installs them, or names the apt-get line to run).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/rel}"
runs="${2:-10}"
bash tools/deps.sh bench
if [ ! -x "$build/robotablas" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROBOTABLAS_TESTS=OFF >/dev/null
  ninja -C "$build" -j4 robotablas
fi
bin="$(realpath "$build/robotablas")"
work="$(mktemp -d)"
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 bench/tools/probe.c -lX11 -o "$work/probe"

# The server picks a display number nobody serves and says which once it is up.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "whole_process.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

printf 'wait 0.02\nquit\n' >"$work/first.txt"
printf 'wait 3\nquit\n' >"$work/stay.txt"

for start in Launch Gallery; do
  first=()
  wall=()
  cpu=()
  for i in $(seq "$runs"); do
    rm -rf "$work/data"
    /usr/bin/time -f '%e %U %S' -o "$work/t" "$bin" --data-dir "$work/data" --start-scene "$start" \
      --window 1920x1080 --script "$work/first.txt" 2>/dev/null
    first+=("$(sed -n 's/.*First frame drawn after \([0-9]*\) ms.*/\1/p' "$work/data/game.log" | head -1)")
    wall+=("$(awk '{print $1}' "$work/t")")
    cpu+=("$(awk '{print $2 + $3}' "$work/t")")
  done
  echo "start to first drawn frame of $start (ms, in-process clock), $runs runs: ${first[*]}"
  echo "  median: $(printf '%s\n' "${first[@]}" | median) ms, best: $(printf '%s\n' "${first[@]}" | sort -n | head -1) ms"
  echo "  whole run to first frame and exit (s): median $(printf '%s\n' "${wall[@]}" | median)"
  echo "  of which CPU time (user + system, s): median $(printf '%s\n' "${cpu[@]}" | median)"
done

bare=()
for i in $(seq "$runs"); do
  /usr/bin/time -f '%e' -o "$work/t" "$bin" --version >/dev/null
  bare+=("$(cat "$work/t")")
done
echo "bare start and exit (--version, s): median $(printf '%s\n' "${bare[@]}" | median)"

/usr/bin/time -f '%M' -o "$work/rss" "$bin" --data-dir "$work/data" --start-scene Gallery --window 1920x1080 \
  --script "$work/stay.txt" 2>/dev/null
echo "gallery in a 1920x1080 window for 3 s: max resident $(( $(cat "$work/rss") / 1024 )) MB"
/usr/bin/time -f '%M' -o "$work/rss" "$bin" --headless --data-dir "$work/data" --start-scene Gallery \
  --screenshot-at 2 "$work/g.png" 2>/dev/null
echo "gallery headless with one 1920x1080 picture: max resident $(( $(cat "$work/rss") / 1024 )) MB"

echo "resident memory per screen, 1920x1080 window, 3 s after opening (max resident):"
for scene in Launch Company Menu ActivitySelector Actividad 1VS1 RobotCustomize; do
  rm -rf "$work/data"
  /usr/bin/time -f '%M' -o "$work/rss" "$bin" --data-dir "$work/data" --start-scene "$scene" --window 1920x1080 \
    --script "$work/stay.txt" 2>/dev/null
  echo "  $scene: $(( $(cat "$work/rss") / 1024 )) MB"
done

follow_rss() {  # game arguments -> $work/rss.txt: "ms resident_kB peak_kB" every 0.1 s of a fresh run
  rm -rf "$work/data"
  "$bin" --data-dir "$work/data" --window 1920x1080 "$@" >/dev/null 2>&1 &
  local game=$! t0 r h
  t0=$(date +%s%N)
  : >"$work/rss.txt"
  while kill -0 "$game" 2>/dev/null; do
    r=$(awk '/^VmRSS/ {print $2}' "/proc/$game/status" 2>/dev/null || true)
    h=$(awk '/^VmHWM/ {print $2}' "/proc/$game/status" 2>/dev/null || true)
    [ -n "$r" ] && echo "$(( ($(date +%s%N) - t0) / 1000000 )) $r $h" >>"$work/rss.txt"
    sleep 0.1
  done
  wait "$game" || true
}

# One journey from launch: `scene` jumps (no curtains), a few seconds each;
# resident memory sampled every 0.1 s and put in its stretch by the script's
# clock (the menu is up about 8 s after launch, after the logos).
printf '%s\n' 'wait 9' 'scene ActivitySelector' 'wait 3' 'scene Actividad' 'wait 1' 'tap GO' 'wait 5' \
  'scene RobotCustomize' 'wait 3' 'scene 1VS1' 'wait 3' 'scene ParentsView' 'wait 3' 'scene ActivitySelector' \
  'wait 3' 'scene Menu' 'wait 3' 'quit' >"$work/journey.txt"
follow_rss --script "$work/journey.txt"
echo "resident memory along one journey, 1920x1080 window (largest in each stretch, MB):"
awk 'BEGIN { n = split("0:launch+logos 7500:Menu 9000:ActivitySelector 12000:Actividad 13000:Actividad-in-play " \
                       "18000:RobotCustomize 21000:1VS1 24000:ParentsView 27000:ActivitySelector 30000:Menu", s, " ")
             for (i = 1; i <= n; i++) { split(s[i], p, ":"); at[i] = p[1]; name[i] = p[2] } }
     { k = 1; for (i = 1; i <= n; i++) if ($1 >= at[i]) k = i
       if ($2 > top[k]) top[k] = $2; if ($3 > peak) peak = $3 }
     END { for (i = 1; i <= n; i++) if (top[i]) printf "  %s %d", name[i], top[i] / 1024
           printf "\n  peak of the whole run (VmHWM): %d MB\n", peak / 1024 }' "$work/rss.txt"

# The scripted practice of tests/flows in a window, to the experience screen
# (the countdown runs out about 67 s in; the screen then pours the answers).
follow_rss --start-scene Actividad --script tests/flows/actividad_practice.txt
echo "resident memory of one practice to its experience screen, 1920x1080 window (largest in each stretch, MB):"
awk '{ k = $1 < 63000 ? 1 : 2; if ($2 > top[k]) top[k] = $2; if ($3 > peak) peak = $3 }
     END { printf "  in play %d  experience screen %d\n  peak of the whole run (VmHWM): %d MB\n",
                  top[1] / 1024, top[2] / 1024, peak / 1024 }' "$work/rss.txt"

# The menu is up about 8 s after launch (logos first); idle from 10 to 20 s.
rm -rf "$work/data"
idle="$("$work/probe" 10 20 -- "$bin" --data-dir "$work/data" --window 1920x1080)"
echo "from launch, window 1920x1080 (probe): $idle"
echo "  (idle_cpu_pct: CPU of one core while the main menu idles, 10 to 20 s after launch)"

# In play: the activity scene, GO tapped at 1 s (the script then ends, as a
# child's hands leave the screen); CPU over the 30 s from GO, then the same
# run sampled second by second (ticks of 10 ms: % of one core).
printf 'wait 1\ntap GO\n' >"$work/go.txt"
rm -rf "$work/data"
play="$("$work/probe" 1 31 -- "$bin" --data-dir "$work/data" --window 1920x1080 --start-scene Actividad \
  --script "$work/go.txt")"
echo "in play, window 1920x1080 (probe, 30 s from GO): $(sed -n 's/.*idle_cpu_pct=\([0-9.]*\).*/\1/p' <<<"$play") % of a core"
rm -rf "$work/data"
"$bin" --data-dir "$work/data" --window 1920x1080 --start-scene Actividad --script "$work/go.txt" >/dev/null 2>&1 &
game=$!
per=""
prev=$(awk '{print $14 + $15}' "/proc/$game/stat")
for _ in $(seq 16); do
  sleep 1
  now=$(awk '{print $14 + $15}' "/proc/$game/stat" 2>/dev/null || echo "$prev")
  per+="$((now - prev)) "
  prev=$now
done
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
echo "  second by second from the start (GO at 1 s), % of a core: $per"

run_wall() {  # scene script -> wall seconds of a headless run (mean of 10, nanosecond clock)
  local t0 t1
  t0=$(date +%s%N)
  for _ in $(seq 10); do
    rm -rf "$work/data"
    "$bin" --headless --data-dir "$work/data" --seed 1 --start-scene "$1" --script "$2" >/dev/null 2>&1
  done
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e10 }'
}
printf 'quit\n' >"$work/quit.txt"
speed() {  # scene script: game seconds over wall seconds, with and without the boot
  local game wall boot
  game="$(awk '$1 == "wait" {s += $2} END {print s}' "$2")"
  wall="$(run_wall "$1" "$2")"
  boot="$(run_wall "$1" "$work/quit.txt")"
  awk -v n="$1" -v f="$2" -v g="$game" -v w="$wall" -v b="$boot" 'BEGIN {
    p = w - b; if (p < 0.001) p = 0.001
    printf "  %s (%s): %.1f s of game time, whole process %.3f s (%.0fx real time); less the %.3f s boot and exit: %.0fx\n", n, f, g, w, g / w, b, g / p }'
}
echo "headless scripted play:"
speed Actividad tests/flows/actividad_practice.txt
speed 1VS1 tests/flows/race_bottom_wins.txt
