#!/usr/bin/env bash
# Benchmark (not a test): records a tree of 1 MiB files with udfimage --drive onto an emulated DVD+RW
# and an emulated BD-R (blank, at the emulation's top speed: the drive's clock a million times
# faster, so the drive never holds the writer back), beside udfimage writing the same image to a
# file. Prints seconds, MB/s, peak RSS and each recording's speed as a ratio of the file output's
# (goal: 0.9 or more), for BENCH_MIB MiB of data (default 1024) and for a quarter of it, so that peak
# RSS can be compared across data sizes. Each contender runs BENCH_ROUNDS times (default 3), in turns;
# the table shows the median. Every recording goes into a fresh machine's fresh drive. The timed run
# ends with its output on the disk (the file output writes unbuffered; the emulated medium is a
# buffered file, so its flush is timed too).
# usage: udfgen/bench/drive-bench.sh [BUILD-DIR]   (default build/linux-release; its tools are built)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/linux-release}
rounds=${BENCH_ROUNDS:-3}
mib=${BENCH_MIB:-1024}
[ -f "$build/CMakeCache.txt" ] || cmake --preset linux-release >/dev/null
cmake --build "$build" --target udfimage winhost >/dev/null
udfimage=$(realpath "$build/udfgen/tools/udfimage")
winhost=$(realpath "$build/platform/tools/winhost")
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/drive-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/large" "$work/small"
head -c $((mib * 1048576)) /dev/urandom | (cd "$work/large" && split -b 1048576 -a 5 - file-)
head -c $((mib / 4 * 1048576)) /dev/urandom | (cd "$work/small" && split -b 1048576 -a 5 - file-)

# run COMMAND: one timed run; prints "seconds maxrss_kib".
run() {
  local stats=$work/time.txt
  sync
  /usr/bin/time -v -o "$stats" sh -c "$1" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $1" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  sync
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$stats")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$stats")
  echo "$wall" | awk -F: -v rss="$rss" '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s, rss }'
}

# A fresh machine with a blank medium of kind $1 in drive E:.
fresh_drive() {
  rm -rf "$work/machine"
  "$winhost" create "$work/machine" >/dev/null
  "$winhost" drive "$work/machine" add E --profile "$1" --clock-speed 1000000 >/dev/null
}

file_run() { run "'$udfimage' -q '$work/$1' '$work/image.udf' && sync '$work/image.udf'"; rm -f "$work/image.udf"; }
drive_run() {
  fresh_drive "$2"
  run "'$winhost' run '$work/machine' -- '$udfimage' -q --no-eject --drive E: '$work/$1' &&
    sync '$work/machine/recorders/e/medium.img'"
}

median() { sort -n | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'; }

echo "udfimage: a file beside emulated drives; $rounds rounds, medians; load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %-10s %10s %10s %12s %8s\n' data output seconds MB/s "peak RSS" ratio
for set in large small; do
  bytes=$(du -sb "$work/$set" | cut -f1)
  declare -A seconds=() rss=()
  for ((i = 0; i < rounds; i++)); do
    read -r s r < <(file_run "$set"); seconds[file]+="$s "; rss[file]+="$r "
    read -r s r < <(drive_run "$set" DVD+RW); seconds[dvdrw]+="$s "; rss[dvdrw]+="$r "
    read -r s r < <(drive_run "$set" BD-R); seconds[bdr]+="$s "; rss[bdr]+="$r "
  done
  file_s=$(echo "${seconds[file]}" | tr ' ' '\n' | grep . | median)
  for out in file dvdrw bdr; do
    s=$(echo "${seconds[$out]}" | tr ' ' '\n' | grep . | median)
    r=$(echo "${rss[$out]}" | tr ' ' '\n' | grep . | median)
    awk -v set="$((bytes / 1048576)) MiB" -v out="$out" -v s="$s" -v r="$r" -v b="$bytes" -v f="$file_s" \
      'BEGIN { printf "%-8s %-10s %10.2f %10.1f %9d KiB %8.2f\n", set, out, s, b / 1e6 / s, r, f / s }'
  done
  unset seconds rss
done
