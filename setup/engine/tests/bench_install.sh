#!/usr/bin/env bash
# Benchmark: a full Install on a fresh simulated Windows 7 x64 machine, beside its lower bound: a bare
# 7-Zip extraction of every archive that Install unpacks, plus as many starts of a program of the
# machine that does nothing as Install starts processes. The three run in turns, RUNS rounds (default
# 5), each Install on a fresh machine. Prints the wall time of each (min/median/max), the process count
# (counted with strace: every process of a simulated machine is one program execution), the ratio of
# the medians to the lower bound (goal: at most 1.5), and the load average at the start of each round.
#   bench_install.sh BUILD_DIR [RUNS]
# Use a Release build (the script builds nothing): cmake --build --preset linux-release --target
# engine_bench_install builds what it needs and runs it.
set -euo pipefail
source "$(dirname "$0")/../../../scripts/bench/common.sh"

build=$(cd "$1" && pwd)
runs=${2:-5}
winhost=$build/platform/tools/winhost
engine=$build/setup/engine/setup-engine.exe
trivial=$build/platform/bench/platform_bench_trivial
archives=$build/components
# The archives of a default Install, in its order.
components="DOCS DEFAULT CONSOLE SNAPSHOT AGENT MOUNT LUMENFALL PELLUCID HOLLOWMERE TIDEWRIT UNINSTALL"

work=$(mktemp -d /tmp/engine-bench-install-XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%.3f / %.3f / %.3f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

fresh_machine() {
  rm -rf "$work/machine"
  "$winhost" create "$work/machine" --version 6.1 --arch x64 >/dev/null
}

# Install leaves the product's services running as processes of the machine: stop them before the
# machine goes, so that no run leaves programs behind.
stop_services() {
  local service
  for service in MarlowenSvc TIDEWRIT Lumenfall; do
    "$winhost" run "$work/machine" -- net stop "$service" >/dev/null 2>&1 || true
  done
}

install_once() {
  fresh_machine
  local start end
  start=$(now)
  "$winhost" run "$work/machine" -- "$engine" Install >/dev/null 2>&1
  end=$(now)
  stop_services
  elapsed "$start" "$end"
}

# Processes that one Install starts inside the machine (winhost itself and the engine left out).
install_processes() {
  fresh_machine
  # strace follows the services too and ends only when they do: stop them inside the traced shell, after
  # a marker (/bin/true) that ends the count.
  strace -f -qq -e trace=execve -e signal=none -o "$work/trace" sh -c \
    '"$1" run "$2" -- "$3" Install >/dev/null 2>&1; /bin/true; for s in MarlowenSvc TIDEWRIT Lumenfall; do
       "$1" run "$2" -- net stop "$s" >/dev/null 2>&1; done' sh "$winhost" "$work/machine" "$engine" || true
  # The shell, winhost itself and the engine left out.
  awk '/execve\("\/bin\/true"/ { exit } /execve\(.* = 0$/ { print $1 }' "$work/trace" | sort -u | wc -l |
    awk '{print $1 - 3}'
}

extract_once() {
  rm -rf "$work/plain" && mkdir -p "$work/plain"
  local start end id
  start=$(now)
  for id in $components; do
    (mkdir "$work/plain/$id" && cd "$work/plain/$id" && 7zz x -y "$archives/$id.7z" >/dev/null)
  done
  end=$(now)
  elapsed "$start" "$end"
}

# COUNT starts of the do-nothing program, each waited for, as a program of the machine.
starts_once() {
  local count=$1 start end
  fresh_machine
  start=$(now)
  for ((i = 0; i < count; i++)); do WINHOST_ROOT=$work/machine "$trivial"; done
  end=$(now)
  elapsed "$start" "$end"
}

bench_require "$winhost" "$engine" "$trivial"
processes=$(install_processes)
for _ in $(seq "$runs"); do
  bench_load >>"$work/loads"
  install_once >>"$work/install"
  extract_once >>"$work/extract"
  starts_once "$processes" >>"$work/starts"
done
paste "$work/extract" "$work/starts" | awk '{ printf "%.3f\n", $1 + $2 }' >"$work/bound"
bytes=0
for id in $components; do bytes=$((bytes + $(stat -c %s "$archives/$id.7z"))); done

printf "Install on a fresh Windows 7 x64 machine (%s archives, %s bytes), %s rounds in turns\n" \
  "$(wc -w <<<"$components")" "$bytes" "$runs"
printf "%-46s %26s %10s\n" "" "wall time min / med / max" "processes"
printf "%-46s %24s s %10s\n" "setup-engine Install" "$(spread "$work/install")" "$processes"
printf "%-46s %24s s %10s\n" "lower bound: 7zz x of the archives" "$(spread "$work/extract")" "$(wc -w <<<"$components")"
printf "%-46s %24s s %10s\n" "           + do-nothing program starts" "$(spread "$work/starts")" "$processes"
printf "%-46s %24s s\n" "           = together (per round)" "$(spread "$work/bound")"
awk -v a="$(median <"$work/install")" -v b="$(median <"$work/bound")" \
  'BEGIN { printf "ratio of the medians %.2f (goal: at most 1.5)\n", a / b }'
echo "load average at the start of each round: $(bench_loads "$work/loads")"
