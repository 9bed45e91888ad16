#!/usr/bin/env bash
# Benchmark (not a test): records a tree of 1 MiB files with udfimage --drive onto an emulated DVD+RW
# and an emulated BD-R (blank, at the emulation's top speed: the drive's clock a million times
# faster, so the drive never holds the writer back), beside udfimage writing the same image to a
# file, for BENCH_MIB MiB of data (default 1024) and for a quarter of it (peak RSS across sizes).
# Each set is run cold (page cache dropped before every run; needs root) and warm (the sources read
# once before the rounds), BENCH_ROUNDS rounds (default 5), the three outputs once a round, in turns;
# every recording goes into a fresh machine's fresh drive. A run ends with its output on the disk
# (the file output writes unbuffered and syncs; the emulated medium is a buffered file, so its flush
# is timed too). Prints the wall time (min/median/max, microsecond clock), each recording's median
# speed as a ratio of the file output's (goal: 0.9 or more), the CPU time (user + system, of every
# process of the run) per GiB and what the drive path adds to the file output's, the largest peak
# RSS, and the load average at the start of each round.
# usage: udfgen/bench/drive-bench.sh [BUILD-DIR]   (default build/linux-release; udfimage and winhost
#   must be built there, the script builds nothing)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/bench/common.sh
build=${1:-build/linux-release}
rounds=${BENCH_ROUNDS:-5}
mib=${BENCH_MIB:-1024}
bench_require "$build/udfgen/tools/udfimage" "$build/platform/tools/winhost"
udfimage=$(realpath "$build/udfgen/tools/udfimage")
winhost=$(realpath "$build/platform/tools/winhost")
cold=yes
bench_can_drop || { cold=no; echo "not allowed to drop the page cache: warm runs only" >&2; }

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/drive-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
bench_tools "$work"
mkdir -p "$work/large" "$work/small"
head -c $((mib * 1048576)) /dev/urandom | (cd "$work/large" && split -b 1048576 -a 5 - file-)
head -c $((mib / 4 * 1048576)) /dev/urandom | (cd "$work/small" && split -b 1048576 -a 5 - file-)

# A fresh machine with a blank medium of kind $1 in drive E:.
fresh_drive() {
  rm -rf "$work/machine"
  "$winhost" create "$work/machine" >/dev/null
  "$winhost" drive "$work/machine" add E --profile "$1" --clock-speed 1000000 >/dev/null
}

run_output() {
  local set=$1 output=$2 cache=$3
  case $output in
    file)
      [ "$cache" = cold ] && bench_drop_caches
      bench_run "$work/runs.$output" sh -c "'$udfimage' -q '$work/$set' '$work/image.udf' && sync '$work/image.udf'"
      rm -f "$work/image.udf" ;;
    *)
      fresh_drive "$([ "$output" = dvdrw ] && echo DVD+RW || echo BD-R)"
      [ "$cache" = cold ] && bench_drop_caches
      bench_run "$work/runs.$output" sh -c "'$winhost' run '$work/machine' -- '$udfimage' -q --no-eject --drive E: \
        '$work/$set' && sync '$work/machine/recorders/e/medium.img'" ;;
  esac
}

echo "udfimage: a file beside emulated drives; $rounds rounds in turns; $(nproc) cores"
printf '%-9s %-5s %-6s %22s %8s %8s %11s %11s %9s\n' data cache output "seconds min/med/max" "MB/s" ratio \
  "CPU s/GiB" "CPU added" "RSS KiB"
for set in large small; do
  bytes=$(du -sb "$work/$set" | cut -f1)
  for cache in $([ $cold = yes ] && echo cold) warm; do
    rm -f "$work"/runs.* "$work/loads"
    [ $cache = warm ] && cat "$work/$set"/* >/dev/null
    for ((i = 0; i < rounds; i++)); do
      bench_load >>"$work/loads"
      for output in file dvdrw bdr; do run_output "$set" "$output" "$cache"; done
    done
    read -r _ file_s _ < <(bench_spread "$work/runs.file" 1)
    read -r _ file_cpu _ < <(bench_spread "$work/runs.file" cpu)
    for output in file dvdrw bdr; do
      read -r low s high < <(bench_spread "$work/runs.$output" 1)
      read -r _ cpu _ < <(bench_spread "$work/runs.$output" cpu)
      read -r _ _ rss < <(bench_spread "$work/runs.$output" 4)
      awk -v set="$((bytes / 1048576)) MiB" -v c="$cache" -v out="$output" -v lo="$low" -v s="$s" -v hi="$high" \
        -v cpu="$cpu" -v fc="$file_cpu" -v r="$rss" -v b="$bytes" -v f="$file_s" \
        'BEGIN { gib = b / 1073741824
                 printf "%-9s %-5s %-6s %6.3f /%6.3f /%6.3f %8.1f %8.2f %11.3f %11.3f %9d\n",
                   set, c, out, lo, s, hi, b / 1e6 / s, f / s, cpu / gib, (cpu - fc) / gib, r }'
    done
    echo "    load average at the start of each round: $(bench_loads "$work/loads")"
  done
done
