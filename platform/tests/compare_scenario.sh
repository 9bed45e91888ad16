#!/usr/bin/env bash
# Runs the scenario (scenario.cpp) under wine64 with Wine's own cmd and regedit, and in a fresh
# simulated machine with ours, and compares the two reports.
#   compare_scenario.sh WINE_RUN WINDOWS_SCENARIO_EXE LINUX_SCENARIO SYSTEM_PROGRAMS_DIR
set -euo pipefail
wine_run=$1 windows_exe=$2 linux_exe=$3 programs=$4
work=$(mktemp -d /tmp/winhost-scenario-XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/wine"
# A Windows program writes its report with CR LF line ends.
(cd "$work/wine" && "$wine_run" -- "$windows_exe") | tr -d '\r' > "$work/wine.txt"

machine=$work/machine
mkdir -p "$machine/drives/c/Windows/System32" "$machine/drives/c/Windows/SysWOW64" "$machine/drives/c/Work"
printf 'version = 6.1\narch = x64\nlocale = en-US\nshutdown_privilege = yes\n' > "$machine/machine.conf"
cp "$programs"/*.exe "$machine/drives/c/Windows/System32/"
cp "$programs"/*.exe "$machine/drives/c/Windows/SysWOW64/"
# The Windows build is a 64-bit program; so is the scenario in the machine.
(cd "$machine/drives/c/Work" && WINHOST_ROOT=$machine WINHOST_64BIT=1 "$linux_exe") > "$work/machine.txt"

if diff -u "$work/wine.txt" "$work/machine.txt"; then
  echo "same report under wine64 and on the simulated machine:"
  cat "$work/machine.txt"
else
  echo "the reports differ (- wine64, + simulated machine)" >&2
  exit 1
fi
