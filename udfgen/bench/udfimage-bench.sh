#!/usr/bin/env bash
# Benchmark (not a test): makes images of two data sets with udfimage and with `genisoimage -udf`,
# and a plain copy of the same data (every file concatenated into one file, with cat), and prints one
# table: seconds, MB/s and peak RSS of each. A second copy (direct_copy.c) moves the same data with the
# library's own I/O discipline (unbuffered 64 KiB reads and writes, one at a time), to show what that
# discipline costs apart from the image format. Every run ends with its output on the disk (sync), and the
# page cache is dropped before each run when this user may do that, so every contender reads its
# sources from the disk.
#   (a) 1,000 files of 1 MiB in one folder     (b) 50,000 files of 4 KiB in 50 folders
# usage: udfgen/bench/udfimage-bench.sh [BUILD-DIR]   (default build/linux-release; udfimage is built)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/linux-release}
[ -f "$build/CMakeCache.txt" ] || cmake --preset linux-release >/dev/null
cmake --build "$build" --target udfimage >/dev/null
udfimage=$(realpath "$build/udfgen/tools/udfimage")
for tool in genisoimage /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/udfimage-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/direct_copy" udfgen/bench/direct_copy.c

# Data sets of random bytes, one source file cut into pieces.
mkdir -p "$work/a" "$work/b"
head -c $((1000 * 1048576)) /dev/urandom | (cd "$work/a" && split -b 1048576 -a 4 - file-)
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

# run NAME SET COMMAND...: one timed run; prints "seconds maxrss_kib".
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

printf '%-28s %-22s %9s %9s %12s %9s\n' "data set" "tool" "seconds" "MB/s" "peak RSS MiB" "vs copy"
for set in a b; do
  case $set in
    a) label="(a) 1,000 x 1 MiB"; bytes=$((1000 * 1048576)) ;;
    b) label="(b) 50,000 x 4 KiB"; bytes=$((50000 * 4096)) ;;
  esac
  src=$work/$set
  declare -A result=()
  result[copy]=$(run "find $src -type f -print0 | sort -z | xargs -0 cat > $work/out")
  result[direct]=$(run "find $src -type f | sort | $work/direct_copy $work/out")
  result[udfimage]=$(run "$udfimage -q $src $work/out")
  result[genisoimage]=$(run "genisoimage -quiet -udf -o $work/out $src")
  copy_seconds=${result[copy]%% *}
  for tool in copy direct udfimage genisoimage; do
    read -r seconds rss <<<"${result[$tool]}"
    name=$tool
    case $tool in
      copy) name="plain copy (cat)" ;;
      direct) name="unbuffered copy" ;;
      genisoimage) name="genisoimage -udf" ;;
    esac
    awk -v l="$label" -v n="$name" -v s="$seconds" -v r="$rss" -v b="$bytes" -v c="$copy_seconds" \
      'BEGIN { printf "%-28s %-22s %9.2f %9.1f %12.1f %8.0f%%\n", l, n, s, b / 1e6 / s, r / 1024, 100 * c / s }'
  done
done
echo "page cache dropped before each run: $can_drop; data on $(df --output=source,fstype "$work" | tail -1)"
