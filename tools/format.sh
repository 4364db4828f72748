#!/usr/bin/env bash
# Lays out every C and C++ file of the tree as .clang-format says (the
# Formatting test checks it).
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
  xargs -0 clang-format --style=file -i
