#!/usr/bin/env bash
# The main job: builds everything (Linux release preset), makes a demo machine and prints its registry.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release
echo "built in build/linux-release"

machine=build/linux-release/demo-machine
rm -rf "$machine"
build/linux-release/platform/tools/winhost create "$machine"
echo "demo machine (Windows 7, x64) made in $machine; its registry:"
build/linux-release/platform/tools/winhost reg "$machine" export
