#!/usr/bin/env bash
# All tests: installs what the build needs, builds the Linux preset (which also cross-builds the
# 64-bit Windows programs that run under wine64) and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset=${PRESET:-linux}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" "$@"
