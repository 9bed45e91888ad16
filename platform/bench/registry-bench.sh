#!/usr/bin/env bash
# Registry set-and-query round trips per second: on a fresh simulated machine with one process and
# with two at once, then the same program on the real registry API under wine64 (the peer) when the
# 64-bit Windows build is there. A benchmark to run by hand, not a test.
#   platform/bench/registry-bench.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR (default build/linux-release) must hold registry_bench and winhost; the Windows program is
# looked for in BUILD_DIR/win64/bin, or in $WIN64_BIN.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/linux-release}
seconds=${2:-3}
bench=$build/platform/bench/registry_bench
winhost=$build/platform/tools/winhost
if [ ! -x "$bench" ] || [ ! -x "$winhost" ]; then
  echo "registry-bench: build registry_bench and winhost in $build first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the program once and twice at once; prints each run and the sum of the two.
measure() {
  "$@" "$seconds" one
  "$@" "$seconds" first >"$work/first" &
  "$@" "$seconds" second >"$work/second" &
  wait
  cat "$work/first" "$work/second"
  awk '{ trips += $(NF-4); ops += $(NF-1) } END { printf "two processes together: %.0f round trips/s, %.0f operations/s\n", trips, ops }' \
    "$work/first" "$work/second"
}

"$winhost" create "$work/machine"
echo "== simulated machine ($build)"
WINHOST_ROOT=$work/machine WINHOST_64BIT=1 measure "$bench"

win=${WIN64_BIN:-$build/win64/bin}/registry_bench.exe
if [ -f "$win" ]; then
  echo "== wine64, the real registry API ($win)"
  export WINEPREFIX=$work/wineprefix
  tests/wine/wine-run.sh --init >/dev/null
  measure tests/wine/wine-run.sh --64 -- "$win"
  "${WINESERVER:-/usr/lib/wine/wineserver}" -w
else
  echo "== wine64: no $win (build the linux preset with WINDOWS_TESTS=ON, or set WIN64_BIN)"
fi
