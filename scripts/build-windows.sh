#!/usr/bin/env bash
# Builds both Windows presets, as shipped (the tests run the same sources under Wine: cmake/WindowsTests.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
for preset in mingw-i686 mingw-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
