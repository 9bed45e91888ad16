#!/usr/bin/env bash
# Benchmark: the engine's Extract command on a fresh machine beside a plain 7-Zip extraction of the
# same two archives (DOCS and DIAGNOSTICS): on a fresh simulated machine with the Linux build, and
# under wine64 with the 64-bit Windows build. The four sides run in turns, one of each a round (each on
# a fresh machine, made before its clock starts); prints the minimum, median and maximum wall time of
# each, the number of processes it starts (counted with strace: every process of a simulated machine
# is one program execution, every Windows process under wine one execution of the wine loader) and
# the load average at the start of every round. Takes built trees and changes nothing in them.
#   bench_extract.sh WINE_TEMPLATE_PREFIX WIN64_BUILD_DIR LINUX_BUILD_DIR [ROUNDS]   (default 5)
set -euo pipefail
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver

# Inner mode: the plain extraction, two 7-Zip processes in the folder that holds the archives.
# (Paths of the build must hold no blanks: the commands pass through word lists.)
if [ "${1:-}" = "--plain" ]; then
  cd "$2"
  "$wine" 7za-x64.exe x -y DOCS.7z
  "$wine" 7za-x64.exe x -y DIAGNOSTICS.7z
  exit
fi
# Inner mode: the same with Debian's 7zz on Linux.
if [ "${1:-}" = "--native" ]; then
  cd "$2"
  7zz x -y "$3/DOCS.7z"
  7zz x -y "$3/DIAGNOSTICS.7z"
  exit
fi

template=$1
build=$2
linux_build=$3
rounds=${4:-5}
winhost=$linux_build/platform/tools/winhost
bin=$build/bin
archives=$build/components
source "$(dirname "$0")/../../../scripts/bench/common.sh"
bench_require "$template/system.reg" "$winhost" "$linux_build/setup/engine/setup-engine.exe" "$bin/setup-engine.exe" \
  "$archives/DOCS.7z" "$archives/DIAGNOSTICS.7z" "$archives/7za-x64.exe"
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d /tmp/engine-bench-XXXXXX)
trap '[ -n "${WINEPREFIX:-}" ] && "$server" -k >/dev/null 2>&1; rm -rf "$work"' EXIT
bench_tools "$work"

# A fresh prefix with wine's own services already up, so that only the measured programs start.
fresh_machine() {
  export WINEPREFIX=$work/prefix
  [ -d "$WINEPREFIX" ] && { "$server" -k || true; "$server" -w || true; rm -rf "$WINEPREFIX"; }
  cp -al "$template" "$WINEPREFIX"
  for reg in system.reg user.reg userdef.reg; do cp --remove-destination "$template/$reg" "$WINEPREFIX/$reg"; done
  "$server" -p >/dev/null 2>&1
  "$wine" cmd.exe /c exit 0 >/dev/null 2>&1
}

# A fresh simulated machine for the Linux build.
fresh_simulated_machine() {
  rm -rf "$work/machine"
  "$winhost" create "$work/machine" >/dev/null
}

# Counts the Windows processes that "$@" starts, itself included.
processes() {
  strace -f -qq -e trace=execve -e signal=none -o "$work/trace" "$@" >/dev/null 2>&1 || true
  { grep -E "execve\(\"$wine\".* = 0$" "$work/trace" || true; } | awk '{print $1}' | sort -u | wc -l
}

engine_extract() { echo "$wine" "$bin/setup-engine.exe" Extract; }

simulated_extract() { echo "$winhost" run "$work/machine" -- "$linux_build/setup/engine/setup-engine.exe" Extract; }

# Counts the programs that "$@" runs inside a simulated machine (winhost itself left out).
simulated_processes() {
  strace -f -qq -e trace=execve -e signal=none -o "$work/trace" "$@" >/dev/null 2>&1 || true
  { grep -E 'execve\(.* = 0$' "$work/trace" || true; } | awk '{print $1}' | sort -u | wc -l | awk '{print $1 - 1}'
}

plain_extract() {
  local dir=$WINEPREFIX/drive_c/plain
  mkdir -p "$dir"
  cp "$archives/DOCS.7z" "$archives/DIAGNOSTICS.7z" "$archives/7za-x64.exe" "$dir/"
  echo bash "$0" --plain "$dir"
}

native_extract() {
  local dir=$work/native
  rm -rf "$dir" && mkdir -p "$dir"
  echo bash "$0" --native "$dir" "$archives"
}

fresh_machine; read -r -a command <<<"$(engine_extract)"; engine_count=$(processes "${command[@]}")
fresh_machine; read -r -a command <<<"$(plain_extract)"; plain_count=$(processes "${command[@]}")
fresh_simulated_machine; read -r -a command <<<"$(simulated_extract)"; simulated_count=$(simulated_processes "${command[@]}")

# The rounds: every side once a round, its machine made fresh first; the commands are made by the
# *_extract functions after that, as word lists.
sides="simulated_extract engine_extract plain_extract native_extract"
for _ in $(seq "$rounds"); do
  bench_load >>"$work/loads"
  for make in $sides; do
    case "$make" in
      native_extract) ;;
      simulated_extract) fresh_simulated_machine ;;
      *) fresh_machine ;;
    esac
    read -r -a command <<<"$($make)"
    bench_run "$work/runs.$make" "${command[@]}"
  done
done

printf "Extract of DOCS (%s bytes) and DIAGNOSTICS (%s bytes), %s rounds in turns\n" \
  "$(stat -c %s "$archives/DOCS.7z")" "$(stat -c %s "$archives/DIAGNOSTICS.7z")" "$rounds"
printf "%-42s %26s %10s\n" "" "wall time min / med / max" "processes"
row() {
  read -r low median high < <(bench_spread "$work/runs.$2" 1)
  printf "%-42s %8.3f / %5.3f / %5.3f s %10s\n" "$1" "$low" "$median" "$high" "$3"
}
row "setup-engine Extract (simulated machine)" simulated_extract "$simulated_count"
row "setup-engine Extract (wine64)" engine_extract "$engine_count"
row "plain 7za x, two archives (wine64)" plain_extract "$plain_count"
row "native 7zz (Linux, no wine)" native_extract 2
echo "load average at the start of each round: $(bench_loads "$work/loads")"
