#!/usr/bin/env bash
# Builds the Debian package from a clean clone of the committed tree, checks
# it as a packager would (lintian, desktop-file-validate, appstreamcli and the
# man page, each failing on any error or warning), unpacks it into a
# temporary root, and plays the installed binary headless through a few
# screens, checking that every asset came from the package: the clone's
# source assets are removed before the run, and any warning or error line in
# the game's log (missing sprite, sound, font, data file...) fails the check.
# The packages it needs are installed first (tools/deps.sh package).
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

bash "$repo/tools/deps.sh" package

step "clean clone of $(git -C "$repo" rev-parse --short HEAD)"
git clone -q --no-hardlinks "$repo" "$work/src"

step "release build and package"
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DROBOTABLAS_TESTS=OFF -DROBOTABLAS_BENCH=OFF -DROBOTABLAS_PACKAGE=ON >"$work/cmake.log" || { cat "$work/cmake.log"; fail "configure"; }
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
# The links to web pages open through xdg-open.
grep -Eq "(^|, )xdg-utils( |,|$)" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks xdg-utils"
[ "$(dpkg-deb -f "$deb" Package)" = robotablas ] || fail "package name"
version="$(dpkg-deb -f "$deb" Version)"
[ "${version%-*}" = "$("$work/build/robotablas" --version | cut -d' ' -f2)" ] ||
  fail "package version $version differs from --version"
echo "  Maintainer: $(dpkg-deb -f "$deb" Maintainer)"

# A packager's tools: any error or warning fails (infos are shown).
step "lintian"
lint=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 || lint=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ $lint -eq 0 ] || fail "lintian reports errors or warnings (above)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
root="$(realpath "$root")"  # the game reports its assets folder resolved
assets="$root/usr/share/games/robotablas"
for f in usr/games/robotablas usr/share/games/robotablas/data/activities.json \
         usr/share/games/robotablas/Idiomas/LanguagesXML.xml \
         usr/share/applications/org.robotablas.Robotablas.desktop usr/share/metainfo/org.robotablas.Robotablas.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/robotablas.svg usr/share/man/man6/robotablas.6.gz \
         usr/share/icons/hicolor/16x16/apps/robotablas.png usr/share/icons/hicolor/48x48/apps/robotablas.png \
         usr/share/icons/hicolor/256x256/apps/robotablas.png usr/share/doc/robotablas/copyright \
         usr/share/doc/robotablas/changelog.Debian.gz; do
  [ -s "$root/$f" ] || fail "package lacks /$f"
done
# Icon PNGs really are the sizes their folders say.
for s in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${s}x${s}/apps/robotablas.png"
  got="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
  [ "$got" = "${s}x${s}" ] || fail "icon ${s}x${s} is $got"
done

step "desktop entry, metainfo, man page"
desktop="$root/usr/share/applications/org.robotablas.Robotablas.desktop"
dfv="$(desktop-file-validate "$desktop" 2>&1)" || { echo "$dfv"; fail "desktop entry"; }
[ -z "$dfv" ] || { echo "$dfv"; fail "desktop-file-validate has remarks on the desktop entry"; }
for lang in es fr pt it de sv ru; do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$desktop" || fail "desktop entry has no $key[$lang]"
  done
done
metainfo="$root/usr/share/metainfo/org.robotablas.Robotablas.metainfo.xml"
appstreamcli validate --no-net --explain "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "metainfo (appstreamcli: errors or warnings)"; }
if grep -Eq '^(E|W):' "$work/appstream.log"; then cat "$work/appstream.log"; fail "metainfo"; fi
grep -Eiq 'example\.(org|com|net)|localhost|@[A-Z_]+@' "$metainfo" && fail "metainfo holds a placeholder address or value"
grep -q '<developer id="[^"]*">' "$metainfo" && grep -q '<name>[^<]' "$metainfo" || fail "metainfo has no developer"
# The release date is the commit's (the clone's HEAD), not a day written down once.
day="$(TZ=UTC git -C "$work/src" log -1 --format=%cd --date=format-local:%Y-%m-%d)"
grep -q "<release version=\"${version%-*}\" date=\"$day\"/>" "$metainfo" ||
  fail "metainfo's release is not ${version%-*} of $day: $(grep -o '<release [^>]*>' "$metainfo")"
zcat "$root/usr/share/doc/robotablas/changelog.Debian.gz" | head -1 | grep -qF "robotablas ($version)" ||
  fail "changelog.Debian does not start with $version"
manwarn="$(zcat "$root/usr/share/man/man6/robotablas.6.gz" | groff -man -Tutf8 -ww -z 2>&1 || true)"
[ -z "$manwarn" ] || { echo "$manwarn"; fail "man page"; }
for word in ROBOTABLAS_ANALYTICS_ENDPOINT XDG_DATA_HOME profiles.json 'prefs\\-ID.sqlite3' config.json \
            analytics.json '\.csv' /usr/share/games/robotablas; do
  zcat "$root/usr/share/man/man6/robotablas.6.gz" | grep -q -- "$word" || fail "man page does not name $word"
done

bin="$root/usr/games/robotablas"
"$bin" --version | grep -Eq '^robotablas [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
"$bin" --help | grep -q -- '--headless' || fail "--help"

unset ROBOTABLAS_ASSETS
data="$work/data"
# While the source tree it was built from still exists, the unpacked binary
# must still take the assets beside it.
"$bin" --headless --data-dir "$work/data-first" --start-scene Menu --screenshot-at 0.5 "$work/first.png" >/dev/null 2>&1 ||
  fail "the unpacked binary did not run"
grep -qF "Assets from $assets" "$work/data-first/game.log" ||
  fail "the unpacked binary used $(grep -o 'Assets from .*' "$work/data-first/game.log") instead of its own assets"
# With no display the game refuses to start rather than play unseen, and
# keeps no window size from such a run.
nodisplay=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$bin" --data-dir "$work/data-nodisplay" \
  >"$work/nodisplay.out" 2>&1) || nodisplay=$?
[ $nodisplay -eq 1 ] || { cat "$work/nodisplay.out"; fail "a start without a display ended with $nodisplay, not 1"; }
grep -qF "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless" "$work/nodisplay.out" ||
  { cat "$work/nodisplay.out"; fail "a start without a display did not say why it stopped"; }
[ ! -e "$work/data-nodisplay/window.json" ] || fail "a start without a display wrote window.json"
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
  grep -qF "Assets from $assets" "$log" || fail "run $run did not use the package's assets"
  grep -q "Analytics: scene_robotCustomize" "$log" || fail "run $run did not reach the robot screen"
  [ -s "$work/menu.png" ] || fail "no picture of the menu"
  # Not even a first start warns: nothing stored yet is how every game begins.
  bad="$(grep -E '\[(WARNING|ERROR)\]' "$log" || true
         grep -E -i 'not found|missing|placeholder|unreadable' "$log" | grep -v -E '\[(WARNING|ERROR)\]' || true)"
  # Remote settings are off unless configured, and said so once.
  [ "$(grep -c 'DynamicSettings: remote settings are off' "$log")" = 1 ] || fail "run $run: remote settings line"
  if [ -n "$bad" ]; then
    echo "$bad" | head -40 >&2
    fail "the installed game logged problems in run $run (above)"
  fi
  rm -f "$work/menu.png"
done
step "OK: package installs, finds its assets and runs"
