#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests, in a 64-bit prefix as on 64-bit Windows.
#   wine-run.sh --init                            make the run's prefix ($WINEPREFIX) afresh
#   wine-run.sh [--private DIR] --64|--32 -- PROG ARGS
#       run PROG with the exit code passed through. --64 runs it with Wine's 64-bit loader, --32 with
#       its 32-bit loader (WoW64: SysWOW64, the registry's Wow6432Node). A .exe must be a program of
#       that width; anything else is a host command (a script), which finds the chosen loader in
#       $WINE (so "$WINE reg" is the reg.exe of that width and sees that width's registry view) and
#       both in $WINE64 and $WINE32. --private copies the run's prefix to DIR first, so the test has
#       a prefix of its own.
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

# The loaders themselves, never /usr/bin/wine: with wine32 installed that is Debian's wrapper, which
# picks a loader of its own.
export WINE64=/usr/lib/wine/wine64
export WINE32=/usr/lib/wine/wine
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
: "${WINEPREFIX:?WINEPREFIX must name the prefix of this test run}"
export WINEPREFIX

usage() { echo "usage: wine-run.sh --init | [--private DIR] --64|--32 -- PROGRAM [ARGS...]" >&2; exit 2; }

init_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINE64" wineboot --init >/dev/null 2>&1 || true
  "$WINESERVER" -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run: could not make a prefix in $WINEPREFIX" >&2; exit 1; }
}

# The width of a Windows program from its PE header's machine field: 64, 32 or nothing.
pe_width() {
  local header machine
  header=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ') || return 0
  [ -n "$header" ] || return 0
  machine=$(od -An -tx2 -j$((header + 4)) -N2 "$1" 2>/dev/null | tr -d ' ')
  case "$machine" in
    8664) echo 64 ;;
    014c) echo 32 ;;
  esac
}

if [ "${1:-}" = "--init" ]; then
  init_prefix
  echo "wine prefix ready: $WINEPREFIX"
  exit 0
fi

private=
if [ "${1:-}" = "--private" ]; then
  [ $# -ge 2 ] || usage
  private=$2; shift 2
fi
case "${1:-}" in
  --64) width=64; export WINE=$WINE64 ;;
  --32) width=32; export WINE=$WINE32 ;;
  *) usage ;;
esac
shift
[ "${1:-}" = "--" ] && shift
[ $# -gt 0 ] || usage

if [ "$width" = 32 ]; then
  [ -x "$WINE32" ] || { echo "wine-run: Wine's 32-bit loader $WINE32 is missing (wine32:i386, scripts/install-deps.sh)" >&2; exit 1; }
fi
[ -f "$WINEPREFIX/system.reg" ] || init_prefix
if [ "$width" = 32 ] && [ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
  echo "wine-run: the prefix $WINEPREFIX has no SysWOW64 (made before wine32 was installed?): make it afresh with --init" >&2
  exit 1
fi
if [ -n "$private" ]; then
  rm -rf "$private"
  cp -a "$WINEPREFIX" "$private"
  export WINEPREFIX=$private
fi

program=$1; shift
case "$program" in
  *.exe|*.EXE)
    actual=$(pe_width "$program")
    [ "$actual" = "$width" ] || { echo "wine-run: $program is not a ${width}-bit Windows program (${actual:-no PE header})" >&2; exit 2; }
    exec "$WINE" "$program" "$@" ;;
  *) exec "$program" "$@" ;;
esac
