#!/usr/bin/env bash
# kyimgmnt.dll of the 64-bit Windows build under Wine's regsvr32, as the MOUNT step runs it: the
# library loads, registers and unregisters, journalling each in %SystemRoot%\payloads.log; a missing
# library fails.
# Usage (through wine-run.sh --64, which sets WINE to the 64-bit loader, whose regsvr32 is the 64-bit
# one, and WINEPREFIX): regsvr32_wine.sh PAYLOADS_FOLDER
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
# Windows and the machine's regsvr32 answer 3 (the library did not load); Wine's answers 1 here.
[ "$code" -ne 0 ] || fail "regsvr32 of a missing library succeeded"
[ "$code" -eq 3 ] || echo "named difference: Wine's regsvr32 exits with $code for a missing library (Windows: 3)"

if [ "$failures" -ne 0 ]; then
  echo "kyimgmnt under regsvr32: $failures check(s) FAILED"
  exit 1
fi
echo "kyimgmnt under regsvr32: all checks passed"
