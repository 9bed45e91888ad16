# Shared by the benchmark scripts (sourced, not run). Every script takes a built tree and changes
# nothing in it; runs its contenders in turns, round after round; and prints, for each contender, the
# minimum, median and maximum of its rounds, beside the load average at the start of every round.

# bench_require FILE...: every file must be there (the tree is built by the caller, never here).
bench_require() {
  local file
  for file in "$@"; do
    if [ ! -e "$file" ]; then
      echo "$(basename "$0"): $file is missing; build it first (the script builds nothing)" >&2
      exit 2
    fi
  done
}

# bench_tools DIR: compiles the measuring program into DIR; BENCH_MEASURE names it.
bench_tools() {
  cc -O2 -o "$1/measure" "$(dirname "${BASH_SOURCE[0]}")/measure.c"
  BENCH_MEASURE=$1/measure
}

# bench_load: the one-minute load average now.
bench_load() { cut -d' ' -f1 /proc/loadavg; }

# bench_can_drop: whether this user may drop the page cache.
bench_can_drop() { [ -w /proc/sys/vm/drop_caches ]; }

# bench_drop_caches: the page cache dropped (everything written first), so the next run reads from
# the disk. Fails when this user may not.
bench_drop_caches() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
}

# bench_run FILE COMMAND...: runs the command once, appends "wall user system peak_rss_kib" to FILE.
# A failed command ends the script with its output.
bench_run() {
  local into=$1 figures
  shift
  figures=$(mktemp)
  if ! "$BENCH_MEASURE" "$figures" "$@" >/dev/null 2>"$figures.err"; then
    echo "failed: $*" >&2
    cat "$figures.err" >&2
    rm -f "$figures" "$figures.err"
    exit 1
  fi
  cat "$figures" >>"$into"
  rm -f "$figures" "$figures.err"
}

# bench_spread FILE COLUMN: "min median max" of a column (1 wall, 2 user, 3 system, 4 RSS; "cpu" for
# user + system) over the rounds in FILE.
bench_spread() {
  awk -v c="$2" '{ print (c == "cpu" ? $2 + $3 : $c) }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
}

# bench_loads FILE: the load averages recorded in FILE, one a round, as "l1 l2 ...".
bench_loads() { tr '\n' ' ' <"$1" | sed 's/ $//'; }
