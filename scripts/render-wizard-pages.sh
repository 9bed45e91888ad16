#!/usr/bin/env bash
# Renders every page of the maintenance wizard, in each of its 11 languages, into one contact sheet per
# language (PNG) in build/<preset>/setup/wizard/pages, on Qt's offscreen platform (no display needed),
# and prints the sheets' paths.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset=${PRESET:-linux}
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target wizard-render-pages >/dev/null
out="build/$preset/setup/wizard/pages"
# The renderer's own output only: earlier sheets are replaced, nothing else in the folder is touched.
mkdir -p "$out"
rm -f "$out"/wizard-*.png
# The LANG values that an installation stores: English and the ten translations.
QT_QPA_PLATFORM=offscreen "build/$preset/setup/wizard/wizard-render-pages" "$out" \
  en de es fr it pt-PT tr ja ko zh-CN zh-TW
