#!/usr/bin/env bash
# Responsiveness of the wizard while the engine runs: the real Uninstall program repairs an installation
# on a fresh simulated machine whose command processor is a slow stand-in (the first command the engine
# runs takes 3 s longer, as a slow payload program would), and the robot plugin times a 10 ms timer of
# the window's thread, first while the wizard idles on its first page (the baseline), then for the
# whole engine run on the progress page (the whole installation, the slow command included).
# Prints the longest stall of each; the goal is under 50 ms. A benchmark to run by hand, not a test.
#   setup/wizard/bench/responsiveness.sh [BUILD_DIR]
# BUILD_DIR (default build/linux-release) must hold Uninstall, the robot plugin and winhost:
#   cmake --build build/linux-release --target Uninstall WizardRobot winhost
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build/linux-release}
program=$build/setup/wizard/Uninstall
robot=$build/setup/wizard/tests/robot/generic/libWizardRobot.so
winhost=$build/platform/tools/winhost
for file in "$program" "$robot" "$winhost"; do
  if [ ! -e "$file" ]; then
    echo "responsiveness: $file is missing; build Uninstall, WizardRobot and winhost in $build first" >&2
    exit 2
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program beside the robot, where Qt looks for the plugin.
mkdir -p "$work/program/generic"
ln "$program" "$work/program/Uninstall" 2>/dev/null || cp "$program" "$work/program/Uninstall"
cp "$robot" "$work/program/generic/"

machine=$work/machine
"$winhost" create "$machine" >/dev/null
"$winhost" reg "$machine" set 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Marlowen' InstallString REG_SZ \
  "'C:\\Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\\Marlowen' " --32
# The slow stand-in: the first command processor run sleeps 3 s, then does its work.
for folder in System32 SysWOW64; do
  cmd=$machine/drives/c/Windows/$folder/cmd.exe
  mv "$cmd" "${cmd%.exe}-real.exe"
  printf '#!/bin/sh\nif mkdir "%s" 2>/dev/null; then sleep 3; fi\nexec "%s" "$@"\n' "$work/slept" "${cmd%.exe}-real.exe" >"$cmd"
  chmod +x "$cmd"
done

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
QT_QPA_PLATFORM=offscreen "$winhost" run "$machine" -- "$work/program/Uninstall" -plugin "WizardRobot:$work/robot.txt" \
  >/dev/null 2>&1 || true
if grep -q '^error' "$work/robot.txt.out" || [ "$(grep -c '^stalls' "$work/robot.txt.out")" != 2 ]; then
  cat "$work/robot.txt.out" >&2
  exit 1
fi
grep '^stalls' "$work/robot.txt.out" | awk -v build="$build" '
  { split($2, l, "="); split($3, t, "="); split($4, s, "=")
    what = NR == 1 ? "idle on the first page      " : "engine running (slow stand-in)"
    split($5, a, "="); split($6, o, "=")
    printf "%s: longest stall of the 10 ms timer %4d ms, ending %.2f s in; %d of %d gaps 50 ms or more (%.1f s)\n",
      what, l[2], a[2] / 1000, o[2], t[2], s[2] / 1000 }
  END { print "goal: under 50 ms (" build ")" }'
