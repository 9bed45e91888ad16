#!/usr/bin/env bash
# The maintenance wizard's first page twice, side by side in one picture: the Linux Uninstall in a
# fresh simulated machine, and the Windows Uninstall.exe (the 32-bit build with the static Qt 5) under
# Wine, each on a display of its own (Xvfb). Prints the picture's path.
#   PRESET=linux-release bash scripts/wizard-first-pages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/${PRESET:-linux}
out=$build/setup/wizard/pages
mkdir -p "$out"
source setup/wizard/wine/display.sh

work=$(mktemp -d)
finish() {
  [ -n "${linux_pid:-}" ] && kill "$linux_pid" 2>/dev/null
  display_stop
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

# Linux: a machine without the product, so that both pages show what a machine without it shows.
"$build/platform/tools/winhost" create "$work/machine" >/dev/null
display_start "$work/linux"
"$build/platform/tools/winhost" run "$work/machine" -- "$PWD/$build/setup/wizard/Uninstall" \
  >"$work/linux.out" 2>&1 &
linux_pid=$!
window=$(display_window)
display_settle "" 60
display_shot "$window" "$work/linux.png"
kill "$linux_pid"
wait "$linux_pid" 2>/dev/null || true
linux_pid=
display_stop

# Windows, under Wine, in a prefix of this script's own.
export WINEPREFIX=$PWD/$build/wizard-wineprefix
tests/wine/wine-run.sh --init >/dev/null
tests/wine/wine-run.sh --32 -- setup/wizard/wine/first-page.sh "$build/win32/bin/Uninstall.exe" "$work/wine.png" >/dev/null

# Both at the top of one picture, with a white gap between them.
pngtopam "$work/linux.png" >"$work/linux.pam"
pngtopam "$work/wine.png" >"$work/wine.pam"
pamcat -leftright -jtop -white "$work/linux.pam" "$work/wine.pam" | pnmtopng >"$out/first-page-linux-wine.png"
echo "the first page, the Linux Uninstall (left) and Uninstall.exe under Wine (right): $out/first-page-linux-wine.png"
