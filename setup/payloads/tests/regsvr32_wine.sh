#!/usr/bin/env bash
# kyimgmnt.dll of the 64-bit Windows build under Wine's regsvr32, as the MOUNT step runs it: the
# library loads, registers and unregisters, journalling each in %SystemRoot%\payloads.log; a missing
# library fails with 3, as the machine's regsvr32 answers.
# Usage (through wine-run.sh, which sets WINE and WINEPREFIX): regsvr32_wine.sh PAYLOADS_FOLDER
set -uo pipefail
payloads=$1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

log="$WINEPREFIX/drive_c/windows/payloads.log"
rm -f "$log"
mkdir -p "$WINEPREFIX/drive_c/Mount"
cp "$payloads/kyimgmnt.dll" "$WINEPREFIX/drive_c/Mount/kyimgmnt.dll"
cd "$WINEPREFIX/drive_c/Mount" || exit 1

"$WINE" regsvr32 /s kyimgmnt.dll >/dev/null 2>&1 || fail "regsvr32 /s kyimgmnt.dll exited with $?"
"$WINE" regsvr32 /s /u kyimgmnt.dll >/dev/null 2>&1 || fail "regsvr32 /s /u kyimgmnt.dll exited with $?"
journal=$(tr -d '\r' <"$log" 2>/dev/null)
[ "$journal" = $'payload\tkyimgmnt registered\npayload\tkyimgmnt unregistered' ] ||
  fail "payloads.log holds: $journal"
"$WINE" regsvr32 /s missing.dll >/dev/null 2>&1
code=$?
[ "$code" -eq 3 ] || fail "regsvr32 of a missing library exited with $code, expected 3"

if [ "$failures" -ne 0 ]; then
  echo "kyimgmnt under regsvr32: $failures check(s) FAILED"
  exit 1
fi
echo "kyimgmnt under regsvr32: all checks passed"
