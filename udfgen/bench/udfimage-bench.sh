#!/usr/bin/env bash
# Benchmark (not a test): makes images of data sets with udfimage and with `genisoimage -udf`, beside
# two plain copies of the same data (every file concatenated into one file): `cat`, and an unbuffered
# copy (direct_copy.c: 64 KiB unbuffered reads and writes, one at a time, the floor of the library's
# own I/O discipline). Prints seconds, MB/s, peak RSS, and each contender's speed as a ratio of the
# faster plain copy's. Every run ends with its output on the disk (sync), and the page cache is
# dropped before each run when this user may do that, so every contender reads its sources from the
# disk. Then a flush of 1,000,000 nodes (tree built in memory, metadata written to /dev/null).
#   (a) 1,000 files of 1 MiB in one folder      (b) 50,000 files of 4 KiB in 50 folders
#   (c) 2,000 files of 1 MiB: twice (a)'s data, for udfimage's peak RSS against the data's size
# Each contender runs BENCH_ROUNDS times (default 3), in turns; the table shows its median.
# usage: udfgen/bench/udfimage-bench.sh [BUILD-DIR]   (default build/linux-release; udfimage is built)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/linux-release}
rounds=${BENCH_ROUNDS:-3}
[ -f "$build/CMakeCache.txt" ] || cmake --preset linux-release >/dev/null
cmake --build "$build" --target udfimage >/dev/null
udfimage=$(realpath "$build/udfgen/tools/udfimage")
for tool in genisoimage /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/udfimage-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/direct_copy" udfgen/bench/direct_copy.c
c++ -O2 -std=c++17 -Iudfgen/include -o "$work/flush_bench" udfgen/bench/flush_bench.cpp \
  -L"$build/udfgen" -lTamberlin -Wl,-rpath,"$(realpath "$build/udfgen")"

# Data sets of random bytes, one source file cut into pieces.
mkdir -p "$work/a" "$work/b" "$work/c"
head -c $((1000 * 1048576)) /dev/urandom | (cd "$work/a" && split -b 1048576 -a 4 - file-)
head -c $((2000 * 1048576)) /dev/urandom | (cd "$work/c" && split -b 1048576 -a 4 - file-)
# (b) in 50 folders of 1,000 files: genisoimage cannot name 50,000 files of one folder apart.
for i in $(seq -w 1 50); do
  mkdir "$work/b/folder-$i"
  head -c $((1000 * 4096)) /dev/urandom | (cd "$work/b/folder-$i" && split -b 4096 -a 3 - file-)
done

can_drop=no
if [ -w /proc/sys/vm/drop_caches ]; then can_drop=yes; fi
drop_caches() {
  sync
  if [ $can_drop = yes ]; then echo 3 >/proc/sys/vm/drop_caches; fi
}

# run COMMAND: one timed run; prints "seconds maxrss_kib".
run() {
  local out=$work/out stats=$work/time.txt
  drop_caches
  /usr/bin/time -v -o "$stats" sh -c "$1 && sync -f $out" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $1" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$stats")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$stats")
  rm -f "$out"
  # h:mm:ss or m:ss.ss to seconds
  echo "$wall" | awk -F: -v rss="$rss" '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s, rss }'
}

printf '%-22s %-18s %9s %9s %13s %15s\n' "data set" "tool" "seconds" "MB/s" "peak RSS MiB" "vs faster copy"
for set in a b c; do
  case $set in
    a) label="(a) 1,000 x 1 MiB"; bytes=$((1000 * 1048576)); tools="copy direct udfimage genisoimage" ;;
    b) label="(b) 50,000 x 4 KiB"; bytes=$((50000 * 4096)); tools="copy direct udfimage genisoimage" ;;
    c) label="(c) 2,000 x 1 MiB"; bytes=$((2000 * 1048576)); tools="copy direct udfimage" ;;
  esac
  src=$work/$set
  # Rounds of every contender in turn; each one's median time and its largest peak RSS, so that a burst
  # of other work on a shared machine falls on one round of one contender, not on its figure.
  declare -A runs=() result=()
  for round in $(seq "$rounds"); do
    for tool in $tools; do
      case $tool in
        copy) runs[$tool]+=$(run "find $src -type f -print0 | sort -z | xargs -0 cat > $work/out")$'\n' ;;
        direct) runs[$tool]+=$(run "find $src -type f | sort | $work/direct_copy $work/out")$'\n' ;;
        udfimage) runs[$tool]+=$(run "$udfimage -q $src $work/out")$'\n' ;;
        genisoimage) runs[$tool]+=$(run "genisoimage -quiet -udf -o $work/out $src")$'\n' ;;
      esac
    done
  done
  for tool in $tools; do
    result[$tool]=$(printf '%s' "${runs[$tool]}" | sort -n | awk '{ s[NR] = $1; if ($2 > r) r = $2 }
      END { print s[int((NR + 1) / 2)], r }')
  done
  faster=$(awk -v a="${result[copy]%% *}" -v b="${result[direct]%% *}" 'BEGIN { print (a < b ? a : b) }')
  for tool in $tools; do
    read -r seconds rss <<<"${result[$tool]}"
    case $tool in
      copy) name="plain copy (cat)" ;;
      direct) name="unbuffered copy" ;;
      *) name=$tool ;;
    esac
    awk -v l="$label" -v n="$name" -v s="$seconds" -v r="$rss" -v b="$bytes" -v f="$faster" \
      'BEGIN { printf "%-22s %-18s %9.2f %9.1f %13.1f %15.2f\n", l, n, s, b / 1e6 / s, r / 1024, f / s }'
  done
done
read -r tree flush rss < <("$work/flush_bench")
printf 'flush of 1,000,000 nodes: tree %.2f s, flush %.2f s, peak RSS %.1f MiB\n' "$tree" "$flush" "$rss"
echo "median of $rounds rounds; page cache dropped before each run: $can_drop;" \
  "data on $(df --output=source,fstype "$work" | tail -1); load average $(cut -d' ' -f1-3 /proc/loadavg)"
