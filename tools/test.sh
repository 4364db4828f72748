#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UBSan and runs every test.
# Pass --long for the long reliability campaign.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROBOTABLAS_SANITIZE=ON -DROBOTABLAS_BENCH=OFF >/dev/null
cmake --build build/asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ "${1:-}" = "--long" ]; then export ROBOTABLAS_LONG_TESTS=1; fi
ctest --test-dir build/asan --output-on-failure -j"$(nproc)"
