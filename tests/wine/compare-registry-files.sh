#!/usr/bin/env bash
# Runs the registry and file scenario on a fresh simulated machine (as a 64-bit program, in C:\) and
# under wine64 (in a scratch folder), and fails unless both print the same.
#   wine-run.sh --64 -- compare-registry-files.sh WINHOST LINUX_PROGRAM WINDOWS_PROGRAM
set -euo pipefail
winhost=$1
linux=$2
windows=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$winhost" create "$work/machine"
(cd "$work/machine/drives/c" && WINHOST_ROOT=$work/machine WINHOST_64BIT=1 "$linux") >"$work/simulated.txt"
mkdir "$work/wine"
(cd "$work/wine" && "$WINE" "$windows") | tr -d '\r' >"$work/wine.txt"

if diff -u --label "wine64, the real API" --label "simulated machine" "$work/wine.txt" "$work/simulated.txt"; then
  echo "the simulated machine answered like wine64: $(wc -l <"$work/simulated.txt") lines"
else
  exit 1
fi
