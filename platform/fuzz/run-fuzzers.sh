#!/usr/bin/env bash
# Builds the libFuzzer targets of the parsers (Windows command lines, cmd lines, registration files)
# and of the emulated recorder's CDB parser and commands with clang, and runs each for 60 seconds
# (FUZZ_SECONDS). Not part of ctest or CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
platform=$(dirname "$here")
seconds=${FUZZ_SECONDS:-60}
out=${FUZZ_OUT:-$platform/../build/fuzz}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi

mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$platform/include" -I"$platform/common/include" -I"$platform/programs")
clang++ "${flags[@]}" "$here/fuzz_cmdline.cpp" "$platform/linux/processes/cmdline.cpp" -o "$out/fuzz_cmdline"
clang++ "${flags[@]}" "$here/fuzz_cmd_parse.cpp" "$platform/programs/cmd_parse.cpp" -o "$out/fuzz_cmd_parse"
clang++ "${flags[@]}" "$here/fuzz_reg_parse.cpp" "$platform/programs/reg_parse.cpp" "$platform/common/src/utf16.cpp" \
  -o "$out/fuzz_reg_parse"
clang++ "${flags[@]}" -I"$platform/linux" "$here/fuzz_mmc_cdb.cpp" "$platform"/linux/devices/mmc/*.cpp -o "$out/fuzz_mmc_cdb"

status=0
for target in fuzz_cmdline fuzz_cmd_parse fuzz_reg_parse fuzz_mmc_cdb; do
  mkdir -p "$out/corpus/$target"
  [ -d "$here/seeds/$target" ] && cp -n "$here/seeds/$target"/* "$out/corpus/$target/" 2>/dev/null || true
  echo "== $target: $seconds s"
  if ! (cd "$out" && "./$target" -max_total_time="$seconds" -print_final_stats=1 "corpus/$target" 2>&1 | tail -n 12); then
    status=1
  fi
done
exit $status
