#!/usr/bin/env bash
# Builds both Windows presets, as shipped (the tests run the same sources under Wine: cmake/WindowsTests.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The 64-bit build first: the 32-bit one, which ships, carries its x64 programs (Corvale among them).
cmake --preset mingw-x64 >/dev/null
cmake --build --preset mingw-x64
cmake --preset mingw-i686 -DWINDOWS_X64_BUILD="$PWD/build/mingw-x64" >/dev/null
cmake --build --preset mingw-i686
