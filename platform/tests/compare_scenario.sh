#!/usr/bin/env bash
# Runs the scenario (scenario.cpp) under wine64 with Wine's own cmd and regedit, and in a fresh
# simulated machine with ours, and compares the two reports.
#   wine-run.sh --64 -- compare_scenario.sh WINDOWS_SCENARIO_EXE LINUX_SCENARIO WINHOST
set -euo pipefail
windows_exe=$1 linux_exe=$2 winhost=$3
work=$(mktemp -d /tmp/winhost-scenario-XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/wine"
# A Windows program writes its report with CR LF line ends.
(cd "$work/wine" && "$WINE" "$windows_exe") | tr -d '\r' > "$work/wine.txt"

machine=$work/machine
"$winhost" create "$machine" >/dev/null
mkdir "$machine/drives/c/Work"
# The Windows build is a 64-bit program; so is the scenario in the machine.
(cd "$machine/drives/c/Work" && WINHOST_ROOT=$machine WINHOST_64BIT=1 "$linux_exe") > "$work/machine.txt"

if diff -u "$work/wine.txt" "$work/machine.txt"; then
  echo "same report under wine64 and on the simulated machine:"
  cat "$work/machine.txt"
else
  echo "the reports differ (- wine64, + simulated machine)" >&2
  exit 1
fi
