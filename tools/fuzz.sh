#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a bounded
# time on a scratch copy of its seed corpus (the repository's corpus is never
# written). Usage: tools/fuzz.sh [seconds-per-target]   (default 60)
# Needs clang and libclang-rt-14-dev (Debian).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROBOTABLAS_FUZZ=ON \
  -DROBOTABLAS_TESTS=OFF -DROBOTABLAS_BENCH=OFF >/dev/null
ninja -C build/fuzz -j4 FuzzStringTable FuzzRemoteSettings FuzzDataAssets FuzzAnimatorController FuzzScriptParser \
  FuzzChildFile
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"  # the string-table target writes its input files there
status=0
for pair in FuzzStringTable:string_table FuzzRemoteSettings:remote_settings FuzzDataAssets:data_assets \
            FuzzAnimatorController:animator FuzzScriptParser:script FuzzChildFile:child_file; do
  target="${pair%%:*}"
  corpus="${pair##*:}"
  mkdir -p "$work/$corpus"
  cp fuzz/corpus/"$corpus"/* "$work/$corpus/"
  if build/fuzz/"$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$target-" "$work/$corpus" >"$work/$target.log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || true)
    [ -z "$runs" ] && runs=$(grep -oE '^#[0-9]+' "$work/$target.log" | tail -1 | tr -d '#')
    echo "[ figures ] fuzz $target: ${runs:-?} inputs in ${seconds} s, no crash"
  else
    status=1
    echo "fuzz $target FAILED; its log and the crashing input:" >&2
    tail -40 "$work/$target.log" >&2
    mkdir -p build/fuzz/crashes && cp "$work/$target"-* build/fuzz/crashes/ 2>/dev/null || true
  fi
done
exit $status
