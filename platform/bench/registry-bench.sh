#!/usr/bin/env bash
# Registry set-and-query round trips per second: on a fresh simulated machine with one process and
# with two at once, and the same program on the real registry API under wine64 (the peer) when the
# 64-bit Windows build is there. The sides run in turns, BENCH_ROUNDS rounds (default 5) of SECONDS
# each; prints the minimum, median and maximum round trips per second of each side and the load
# average at the start of every round. A benchmark to run by hand, not a test.
#   platform/bench/registry-bench.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR (default build/linux-release) must hold registry_bench and winhost (the script builds
# nothing); the Windows program is looked for in BUILD_DIR/win64/bin, or in $WIN64_BIN.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/bench/common.sh
build=${1:-build/linux-release}
seconds=${2:-3}
rounds=${BENCH_ROUNDS:-5}
bench=$build/platform/bench/registry_bench
winhost=$build/platform/tools/winhost
bench_require "$bench" "$winhost"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure SIDE COMMAND...: the program once alone and twice at once; appends the round trips per second
# of the one and of the two together to $work/SIDE.one and $work/SIDE.two.
measure() {
  local side=$1
  shift
  "$@" "$seconds" one | awk '{ print $(NF-4) }' >>"$work/$side.one"
  "$@" "$seconds" first >"$work/first" &
  "$@" "$seconds" second >"$work/second" &
  wait
  awk '{ trips += $(NF-4) } END { print trips }' "$work/first" "$work/second" >>"$work/$side.two"
}

"$winhost" create "$work/machine" >/dev/null
win=${WIN64_BIN:-$build/win64/bin}/registry_bench.exe
sides=simulated
if [ -f "$win" ]; then
  sides="simulated wine64"
  export WINEPREFIX=$work/wineprefix
  tests/wine/wine-run.sh --init >/dev/null
else
  echo "== wine64: no $win (build the linux preset with WINDOWS_TESTS=ON, or set WIN64_BIN)"
fi
for round in $(seq "$rounds"); do
  bench_load >>"$work/loads"
  for side in $sides; do
    case $side in
      simulated) WINHOST_ROOT=$work/machine WINHOST_64BIT=1 measure simulated "$bench" ;;
      wine64) measure wine64 tests/wine/wine-run.sh --64 -- "$win" ;;
    esac
  done
done
[ -f "$win" ] && "${WINESERVER:-/usr/lib/wine/wineserver}" -w

spread() { sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%8.0f %8.0f %8.0f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
echo "registry round trips per second ($build), $rounds rounds of $seconds s in turns"
printf '%-34s %8s %8s %8s\n' "" min median max
for side in $sides; do
  printf '%-34s %s\n' "$side, one process" "$(spread "$work/$side.one")"
  printf '%-34s %s\n' "$side, two processes together" "$(spread "$work/$side.two")"
done
echo "load average at the start of each round: $(bench_loads "$work/loads")"
