#!/usr/bin/env bash
# Benchmark (not a test): makes images of data sets with udfimage and with `genisoimage -iso-level 3
# -udf`, beside two copies of the same data into one file: plain `cat`, and the read-ahead copy
# (readahead_copy.c: a thread opens the sources ahead and has the kernel read them, 512 files and
# 32 MiB ahead at most, as udfimage does; the copy reads them and writes one stream), the floor for
# many small files. With a second build, its udfimage runs beside this one (old and new side by side).
#   (a) 1,000 files of 1 MiB in one folder      (b) 50,000 files of 4 KiB in 50 folders
#   (c) 2,000 files of 1 MiB: twice (a)'s data, for udfimage's peak RSS against the data's size
#   (d) 200,000 empty files in 200 folders
# Each set is run cold (page cache dropped before every run; needs root) and warm (the sources read
# once before the rounds), BENCH_ROUNDS rounds (default 5), every contender once a round, in turns.
# Every run ends with its output on the disk (sync). Prints for each contender the minimum, median and
# maximum seconds, its median MB/s and CPU seconds, its largest peak RSS, its median as a ratio of
# cat's and of the read-ahead copy's (above 1: faster), and the load average at the start of each
# round. Then the system calls per file (strace -c -f, warm) on (a), (b) and (d), and a flush of
# 1,000,000 nodes (tree built in memory, metadata written to /dev/null).
# usage: udfgen/bench/udfimage-bench.sh [BUILD-DIR [BASELINE-BUILD-DIR]]
#   (default build/linux-release; udfimage must be built there, the script builds nothing)
#   BENCH_SETS picks sets (default "a b c d"); the data is made under BENCH_DIR (default /var/tmp).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/bench/common.sh
build=${1:-build/linux-release}
baseline=${2:-}
rounds=${BENCH_ROUNDS:-5}
sets=${BENCH_SETS:-a b c d}
bench_require "$build/udfgen/tools/udfimage" "$build/udfgen/libTamberlin.so" ${baseline:+"$baseline/udfgen/tools/udfimage"}
for tool in genisoimage strace cc c++; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
udfimage=$(realpath "$build/udfgen/tools/udfimage")
old=${baseline:+$(realpath "$baseline/udfgen/tools/udfimage")}
cold=yes
bench_can_drop || { cold=no; echo "not allowed to drop the page cache: warm runs only" >&2; }

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/udfimage-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
bench_tools "$work"
cc -O2 -pthread -o "$work/readahead_copy" udfgen/bench/readahead_copy.c
c++ -O2 -std=c++17 -Iudfgen/include -o "$work/flush_bench" udfgen/bench/flush_bench.cpp \
  -L"$build/udfgen" -lTamberlin -Wl,-rpath,"$(realpath "$build/udfgen")"

# Data sets of random bytes, one source file cut into pieces; genisoimage cannot name 50,000 files
# of one folder apart, so (b) and (d) have folders of 1,000.
make_set() {
  local set=$1 i
  mkdir -p "$work/$set"
  case $set in
    a) head -c $((1000 * 1048576)) /dev/urandom | (cd "$work/a" && split -b 1048576 -a 4 - file-) ;;
    c) head -c $((2000 * 1048576)) /dev/urandom | (cd "$work/c" && split -b 1048576 -a 4 - file-) ;;
    b) for i in $(seq -w 1 50); do
         mkdir "$work/b/folder-$i"
         head -c $((1000 * 4096)) /dev/urandom | (cd "$work/b/folder-$i" && split -b 4096 -a 3 - file-)
       done ;;
    d) for i in $(seq -w 1 200); do
         mkdir "$work/d/folder-$i"
         (cd "$work/d/folder-$i" && seq -f 'file-%04g' 1 1000 | xargs touch)
       done ;;
  esac
  find "$work/$set" -type f | sort >"$work/$set.list"
}

# The command of a contender on a set, its output at $work/out; each ends with its output on the disk.
command_of() {
  local tool=$1 src=$work/$2 out=$work/out
  case $tool in
    cat) echo "xargs -d '\\n' cat <$work/$2.list >$out && sync -f $out" ;;
    readahead) echo "$work/readahead_copy $out <$work/$2.list && sync -f $out" ;;
    udfimage) echo "$udfimage -q $src $out" ;;
    old) echo "$old -q $src $out" ;;
    genisoimage) echo "genisoimage -quiet -iso-level 3 -udf -o $out $src && sync -f $out" ;;
  esac
}

name_of() {
  case $1 in
    cat) echo "cat" ;;
    readahead) echo "read-ahead copy" ;;
    udfimage) echo "udfimage" ;;
    old) echo "udfimage (baseline)" ;;
    *) echo "$1" ;;
  esac
}

printf '%-20s %-5s %-20s %22s %8s %8s %8s %8s %8s\n' "data set" cache tool "seconds min/med/max" "MB/s" "CPU s" \
  "RSS MiB" "vs cat" "vs copy"
for set in $sets; do
  make_set "$set"
  case $set in
    a) label="(a) 1,000 x 1 MiB"; bytes=$((1000 * 1048576)); tools="cat readahead udfimage ${old:+old} genisoimage" ;;
    b) label="(b) 50,000 x 4 KiB"; bytes=$((50000 * 4096)); tools="cat readahead udfimage ${old:+old} genisoimage" ;;
    c) label="(c) 2,000 x 1 MiB"; bytes=$((2000 * 1048576)); tools="cat readahead udfimage ${old:+old}" ;;
    d) label="(d) 200,000 empty"; bytes=0; tools="cat readahead udfimage ${old:+old} genisoimage" ;;
  esac
  for cache in $([ $cold = yes ] && echo cold) warm; do
    rm -f "$work"/runs.* "$work/loads"
    [ $cache = warm ] && xargs -d '\n' cat <"$work/$set.list" >/dev/null
    for round in $(seq "$rounds"); do
      bench_load >>"$work/loads"
      for tool in $tools; do
        [ $cache = cold ] && bench_drop_caches
        bench_run "$work/runs.$tool" sh -c "$(command_of "$tool" "$set")"
        rm -f "$work/out"
      done
    done
    read -r _ cat_median _ < <(bench_spread "$work/runs.cat" 1)
    read -r _ copy_median _ < <(bench_spread "$work/runs.readahead" 1)
    for tool in $tools; do
      read -r low median high < <(bench_spread "$work/runs.$tool" 1)
      read -r _ cpu _ < <(bench_spread "$work/runs.$tool" cpu)
      read -r _ _ rss < <(bench_spread "$work/runs.$tool" 4)
      awk -v l="$label" -v c="$cache" -v n="$(name_of "$tool")" -v lo="$low" -v m="$median" -v hi="$high" \
        -v cpu="$cpu" -v r="$rss" -v b="$bytes" -v cm="$cat_median" -v rm="$copy_median" \
        'BEGIN { printf "%-20s %-5s %-20s %6.2f /%6.2f /%6.2f %8.1f %8.2f %8.1f %8.2f %8.2f\n",
                   l, c, n, lo, m, hi, b / 1e6 / m, cpu, r / 1024, cm / m, rm / m }'
    done
    echo "    load average at the start of each round: $(bench_loads "$work/loads")"
  done
  # System calls per file, warm, one traced run of each (the scan, the read-ahead and the writer).
  if [ "$set" != c ]; then
    files=$(wc -l <"$work/$set.list")
    xargs -d '\n' cat <"$work/$set.list" >/dev/null
    for tool in cat readahead udfimage ${old:+old}; do
      strace -c -f -o "$work/strace.txt" sh -c "$(command_of "$tool" "$set")" >/dev/null 2>&1
      rm -f "$work/out"
      awk -v l="$label" -v n="$(name_of "$tool")" -v f="$files" '$NF == "total" { printf "%-20s warm  %-20s %8.1f system calls per file\n", l, n, $4 / f }' \
        "$work/strace.txt"
    done
  fi
  rm -rf "${work:?}/$set"
done
read -r tree flush rss < <("$work/flush_bench")
printf 'flush of 1,000,000 nodes: tree %.2f s, flush %.2f s, peak RSS %.1f MiB\n' "$tree" "$flush" "$rss"
echo "$rounds rounds; data on $(df --output=source,fstype "$work" | tail -1); $(nproc) cores;" \
  "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
