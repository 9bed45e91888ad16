#!/usr/bin/env bash
# The calls test of a 32-bit client against the 64-bit server, as the product's clients are: the
# 32-bit corvale_calls_test beside the 64-bit Corvale and stand-in snapshot library, run with Wine's
# 32-bit loader in the 64-bit prefix.
# Usage (through wine-run.sh --32, which sets WINE and WINEPREFIX): client32.sh BIN64_FOLDER BIN32_FOLDER
set -euo pipefail
bin64=$1 bin32=$2
folder="$WINEPREFIX/drive_c/Corvale32"
mkdir -p "$folder"
cp "$bin64/Corvale.exe" "$bin64/KYSNAP64.dll" "$bin32/corvale_calls_test.exe" "$folder/"
cd "$folder"
exec "$WINE" "$folder/corvale_calls_test.exe"
