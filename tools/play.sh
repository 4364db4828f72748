#!/usr/bin/env bash
# Builds the game (release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh play
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DROBOTABLAS_TESTS=OFF -DROBOTABLAS_BENCH=OFF >/dev/null
cmake --build build/release --target robotablas
exec ./build/release/robotablas "$@"
