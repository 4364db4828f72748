#!/usr/bin/env bash
# Builds the Debian package from a clean clone of the committed tree, unpacks
# it into a temporary root, and plays the installed binary headless through a
# few screens, checking that every asset came from the package: the clone's
# source assets are removed before the run, and any warning or error line in
# the game's log (missing sprite, sound, font, data file...) fails the check.
#
#   bash tools/package-check.sh              clone HEAD of this repository
#   bash tools/package-check.sh --keep       leave the temporary folder for a look
#   JOBS=4 bash tools/package-check.sh       build parallelism (default 4)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
keep=0
[ "${1:-}" = "--keep" ] && keep=1
jobs="${JOBS:-4}"
work="$(mktemp -d "${TMPDIR:-/tmp}/robotablas-package-check.XXXXXX")"
cleanup() { if [ $keep -eq 1 ]; then echo "kept $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT
fail() { echo "package-check: FAIL: $*" >&2; exit 1; }
step() { echo "package-check: $*"; }

step "clean clone of $(git -C "$repo" rev-parse --short HEAD)"
git clone -q --no-hardlinks "$repo" "$work/src"

step "release build and package"
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DROBOTABLAS_TESTS=OFF -DROBOTABLAS_BENCH=OFF >"$work/cmake.log" || { cat "$work/cmake.log"; fail "configure"; }
ninja -C "$work/build" -j"$jobs" >"$work/build.log" || { tail -40 "$work/build.log"; fail "build"; }
(cd "$work/build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/build/robotablas_*.deb 2>/dev/null | head -1)"
[ -f "$deb" ] || fail "no .deb made"
step "package $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

# Dependencies: the libraries the binary links and the fonts it asks fontconfig for.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "  Depends: $depends"
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libcurl4 libvorbisfile3 \
         libpugixml1v5 libutf8proc2 libfontconfig1 libespeak-ng1 fonts-sil-andika fonts-dejavu-core; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p"
done
[ "$(dpkg-deb -f "$deb" Package)" = robotablas ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$("$work/build/robotablas" --version | cut -d' ' -f2)" ] || fail "package version differs from --version"

root="$work/root"
dpkg-deb -x "$deb" "$root"
root="$(realpath "$root")"  # the game reports its assets folder resolved
for f in usr/bin/robotablas usr/share/robotablas/data/activities.json usr/share/robotablas/Idiomas/LanguagesXML.xml \
         usr/share/applications/org.robotablas.Robotablas.desktop usr/share/metainfo/org.robotablas.Robotablas.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/robotablas.svg usr/share/man/man6/robotablas.6.gz \
         usr/share/icons/hicolor/16x16/apps/robotablas.png usr/share/icons/hicolor/48x48/apps/robotablas.png \
         usr/share/icons/hicolor/256x256/apps/robotablas.png usr/share/doc/robotablas/LICENSE; do
  [ -s "$root/$f" ] || fail "package lacks /$f"
done
# Icon PNGs really are the sizes their folders say.
for s in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${s}x${s}/apps/robotablas.png"
  got="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
  [ "$got" = "${s}x${s}" ] || fail "icon ${s}x${s} is $got"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/org.robotablas.Robotablas.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.robotablas.Robotablas.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "metainfo"; }
fi
if command -v groff >/dev/null; then
  manwarn="$(zcat "$root/usr/share/man/man6/robotablas.6.gz" | groff -man -Tutf8 -ww -z 2>&1 || true)"
  [ -z "$manwarn" ] || { echo "$manwarn"; fail "man page"; }
fi

bin="$root/usr/bin/robotablas"
"$bin" --version | grep -Eq '^robotablas [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
"$bin" --help | grep -q -- '--headless' || fail "--help"

unset ROBOTABLAS_ASSETS
data="$work/data"
# While the source tree it was built from still exists, the unpacked binary
# must still take the assets beside it.
"$bin" --headless --data-dir "$work/data-first" --start-scene Menu --screenshot-at 0.5 "$work/first.png" >/dev/null 2>&1 ||
  fail "the unpacked binary did not run"
grep -qF "Assets from $root/usr/share/robotablas" "$work/data-first/game.log" ||
  fail "the unpacked binary used $(grep -o 'Assets from .*' "$work/data-first/game.log") instead of its own assets"
# Only the package's assets can be found from here on.
rm -rf "$work/src/assets"
cat >"$work/run.txt" <<'SCRIPT'
# launch logos to the menu, then every main screen once
wait 9
screenshot menu.png
scene ActivitySelector
wait 2
scene Actividad
wait 3
scene RobotCustomize
wait 2
scene 1VS1
wait 3
quit
SCRIPT
# Two runs on one data folder: a first start, then a start from what it saved.
for run in 1 2; do
  step "headless run $run of the installed binary"
  rm -f "$data/game.log"
  (cd "$work" && "$bin" --headless --seed 7 --data-dir "$data" --script run.txt) >"$work/run.out" 2>&1 ||
    { cat "$work/run.out"; fail "the installed game's run $run ended with an error"; }
  log="$data/game.log"
  [ -s "$log" ] || fail "no game.log"
  grep -q "Robotablas stopping" "$log" || fail "run $run did not end normally"
  grep -qF "Assets from $root/usr/share/robotablas" "$log" || fail "run $run did not use the package's assets"
  grep -q "Analytics: scene_robotCustomize" "$log" || fail "run $run did not reach the robot screen"
  [ -s "$work/menu.png" ] || fail "no picture of the menu"
  # The one warning a first start must give: no remote settings stored yet.
  first_start='\[WARNING\] DynamicSettings: Error parsing json stored locally\. Creating a default one\. Local: $'
  bad="$( (grep -E '\[(WARNING|ERROR)\]' "$log" | { [ $run = 1 ] && grep -v -E "$first_start" || cat; }) || true
         grep -E -i 'not found|missing|placeholder|unreadable' "$log" | grep -v -E '\[(WARNING|ERROR)\]' || true)"
  if [ -n "$bad" ]; then
    echo "$bad" | head -40 >&2
    fail "the installed game logged problems in run $run (above)"
  fi
  rm -f "$work/menu.png"
done
step "OK: package installs, finds its assets and runs"
