#!/usr/bin/env bash
# Runs a 64-bit Windows program under wine64 for the tests.
#   wine-run.sh --init                       make the run's prefix ($WINEPREFIX) afresh
#   wine-run.sh [--private DIR] -- PROG ARGS  run PROG (a .exe under wine64, anything else as a
#                                             command that finds wine64 in $WINE), with the exit code
#                                             passed through. --private copies the run's prefix to
#                                             DIR first, so the test has a prefix of its own.
# Only the 64-bit loader is used: 32-bit programs cannot run on these machines.
set -euo pipefail

# Wine places its own memory where the kernel leaves room, and Debian's Wine has no preloader to
# reserve that room first, so under the kernel's address space randomisation a Wine program can fail
# now and then for no reason of its own. Seen on these machines: 3 of 8,200 runs of one "reg query"
# ended with exit code 1 and no output, and whole test runs lost a Wine test to a page fault, a
# staging folder left behind or a registry value read back as missing. Everything below runs with
# the layout fixed; the programs it starts, and theirs, inherit the setting.
if [ -z "${WINE_RUN_FIXED_LAYOUT:-}" ]; then
  export WINE_RUN_FIXED_LAYOUT=1
  exec setarch -R "$0" "$@"
fi

export WINE=${WINE:-/usr/lib/wine/wine64}
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
: "${WINEPREFIX:?WINEPREFIX must name the prefix of this test run}"
export WINEPREFIX

init_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINE" wineboot --init >/dev/null 2>&1 || true
  "$WINESERVER" -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run: could not make a prefix in $WINEPREFIX" >&2; exit 1; }
}

if [ "${1:-}" = "--init" ]; then
  init_prefix
  echo "wine prefix ready: $WINEPREFIX"
  exit 0
fi

if [ "${1:-}" = "--private" ]; then
  private=$2; shift 2
  [ -f "$WINEPREFIX/system.reg" ] || init_prefix
  rm -rf "$private"
  cp -a "$WINEPREFIX" "$private"
  export WINEPREFIX=$private
fi

[ "${1:-}" = "--" ] && shift
[ $# -gt 0 ] || { echo "usage: wine-run.sh --init | [--private DIR] -- PROGRAM [ARGS...]" >&2; exit 2; }
[ -f "$WINEPREFIX/system.reg" ] || init_prefix

program=$1; shift
case "$program" in
  *.exe|*.EXE) exec "$WINE" "$program" "$@" ;;
  *) exec "$program" "$@" ;;
esac
