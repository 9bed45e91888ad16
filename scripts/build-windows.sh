#!/usr/bin/env bash
# Builds both Windows presets (compile only: 32-bit programs cannot run on these machines).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
for preset in mingw-i686 mingw-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
