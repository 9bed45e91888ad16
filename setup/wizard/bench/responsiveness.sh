#!/usr/bin/env bash
# Responsiveness of the wizard while the engine runs: the real Uninstall program repairs an installation
# on a fresh simulated machine whose command processor is a slow stand-in (the first command the engine
# runs takes 3 s longer, as a slow payload program would), and the robot plugin times a 10 ms timer of
# the window's thread, first while the wizard idles on its first page (the baseline), then for the
# whole engine run on the progress page (the whole installation, the slow command included).
# Each run is made on the offscreen platform and on the xcb platform under Xvfb (a real X server and
# its event loop), in turns, BENCH_ROUNDS rounds (default 3), each on a fresh machine. Prints the
# longest stall of each phase and platform (min/median/max over the rounds) and the load average at the
# start of each round; the goal is under 50 ms. A benchmark to run by hand, not a test.
#   setup/wizard/bench/responsiveness.sh [BUILD_DIR]
# BUILD_DIR (default build/linux-release) must hold Uninstall, the robot plugin and winhost (the script
# builds nothing):
#   cmake --build build/linux-release --target Uninstall WizardRobot winhost
set -euo pipefail
cd "$(dirname "$0")/../../.."
source scripts/bench/common.sh
build=${1:-build/linux-release}
rounds=${BENCH_ROUNDS:-3}
program=$build/setup/wizard/Uninstall
robot=$build/setup/wizard/tests/robot/generic/libWizardRobot.so
winhost=$build/platform/tools/winhost
bench_require "$program" "$robot" "$winhost"
command -v xvfb-run >/dev/null || { echo "missing xvfb-run (scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program beside the robot, where Qt looks for the plugin.
mkdir -p "$work/program/generic"
ln "$program" "$work/program/Uninstall" 2>/dev/null || cp "$program" "$work/program/Uninstall"
cp "$robot" "$work/program/generic/"

# A fresh machine with the installation to repair and the slow stand-in of the command processor: its
# first run sleeps 3 s, then does its work.
fresh_machine() {
  machine=$work/machine
  rm -rf "$machine" "$work/slept"
  "$winhost" create "$machine" >/dev/null
  "$winhost" reg "$machine" set 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Marlowen' InstallString REG_SZ \
    "'C:\\Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\\Marlowen' " --32 >/dev/null
  local folder cmd
  for folder in System32 SysWOW64; do
    cmd=$machine/drives/c/Windows/$folder/cmd.exe
    mv "$cmd" "${cmd%.exe}-real.exe"
    printf '#!/bin/sh\nif mkdir "%s" 2>/dev/null; then sleep 3; fi\nexec "%s" "$@"\n' "$work/slept" "${cmd%.exe}-real.exe" >"$cmd"
    chmod +x "$cmd"
  done
}

cat >"$work/robot.txt" <<'STEPS'
measure-stalls
pause 3000
report-stalls
choose Repair
next
next
measure-stalls
wait-page 5
report-stalls
later
finish
STEPS
# run_once PLATFORM: one Repair on a fresh machine; appends "idle engine" (the longest stalls, ms) to
# $work/stalls.PLATFORM.
run_once() {
  local platform=$1
  fresh_machine
  rm -f "$work/robot.txt.out"
  case $platform in
    offscreen) QT_QPA_PLATFORM=offscreen "$winhost" run "$machine" -- "$work/program/Uninstall" \
                 -plugin "WizardRobot:$work/robot.txt" >/dev/null 2>&1 || true ;;
    xcb) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$winhost" run "$machine" -- \
           "$work/program/Uninstall" -plugin "WizardRobot:$work/robot.txt" >/dev/null 2>&1 || true ;;
  esac
  if [ ! -f "$work/robot.txt.out" ] || grep -q '^error' "$work/robot.txt.out" ||
    [ "$(grep -c '^stalls' "$work/robot.txt.out")" != 2 ]; then
    echo "responsiveness: the $platform run failed" >&2
    cat "$work/robot.txt.out" >&2 2>/dev/null || true
    exit 1
  fi
  grep '^stalls' "$work/robot.txt.out" | awk '{ split($2, l, "="); printf "%s ", l[2] } END { print "" }' \
    >>"$work/stalls.$platform"
}

for _ in $(seq "$rounds"); do
  bench_load >>"$work/loads"
  for platform in offscreen xcb; do run_once "$platform"; done
done
spread() { awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%4d / %4d / %4d", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
echo "longest stall of the window thread's 10 ms timer, ms (min / median / max of $rounds rounds in turns; $build)"
for platform in offscreen xcb; do
  printf '%-10s idle on the first page %s   engine running (slow stand-in) %s\n' "$platform" \
    "$(spread "$work/stalls.$platform" 1)" "$(spread "$work/stalls.$platform" 2)"
done
echo "load average at the start of each round: $(bench_loads "$work/loads")"
echo "goal: under 50 ms"
