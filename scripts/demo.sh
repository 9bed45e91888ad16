#!/usr/bin/env bash
# The main job: builds everything (Linux release preset) and shows what was built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release
echo "built in build/linux-release"
