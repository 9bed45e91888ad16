#!/usr/bin/env bash
# Renders every page of the maintenance wizard in English, German and Japanese to PNG files in
# build/<preset>/setup/wizard/pages, on Qt's offscreen platform (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset=${PRESET:-linux}
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target wizard-render-pages
out="build/$preset/setup/wizard/pages"
rm -rf "$out"
QT_QPA_PLATFORM=offscreen "build/$preset/setup/wizard/wizard-render-pages" "$out" en de ja
