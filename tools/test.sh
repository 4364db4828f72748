#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UBSan and runs every test,
# then builds the game for the browser and runs the browser tests.
# Pass --long for the long reliability campaign.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
# In CI a warning fails the build; on a developer's machine it is only shown.
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROBOTABLAS_SANITIZE=ON -DROBOTABLAS_BENCH=OFF \
  -DROBOTABLAS_WERROR=$werror >/dev/null
cmake --build build/asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ "${1:-}" = "--long" ]; then export ROBOTABLAS_LONG_TESTS=1; fi
rm -f build/asan/reliability-figures.txt
ctest --test-dir build/asan --output-on-failure -j"$(nproc)"
# The browser build, played in Debian's headless chromium.
bash tools/web-test.sh
# The long campaign also fuzzes every parser for a bounded time (clang + libclang-rt-14-dev).
if [ "${1:-}" = "--long" ]; then
  if ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
    $(command -v sudo || true) apt-get install -y clang libclang-rt-14-dev
  fi
  bash tools/fuzz.sh "${ROBOTABLAS_FUZZ_SECONDS:-120}"
fi
# What the kill, soak and hostile-input tests measured.
cat build/asan/reliability-figures.txt 2>/dev/null || true
