#!/usr/bin/env bash
# Corvale's self-registration, read back with Wine's own "reg query": /RegServer and -regserver, a
# path with an apostrophe, /RegServer followed by another argument, /UnregServer, the type library,
# its fallback to a .tlb file and the roll-back of a failed registration.
# The 64-bit server's keys, read in the 64-bit registry view.
# Usage (through wine-run.sh --64, which sets WINE and WINEPREFIX): registration.sh BIN_FOLDER
set -uo pipefail
bin=$1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

CLSID='{7D40C2A9-3E15-4B8C-92F6-1A5E8B03D47F}'
APPID='{5e2c91d4-07a3-4b6f-9d18-c3e6a0f47b25}'
LIBID='{4A9E6F12-B803-4C57-A1D4-E27F3C5B9086}'
DESCRIPTION='KYSNAP.DLL 32-to-64bit Proxy Class'

reg() { "$WINE" reg "$@" /reg:64 2>/dev/null | tr -d '\r'; }
# value KEY [NAME]: the data of a REG_SZ value (the default value without NAME), or "<missing>".
value() {
  local out
  if [ $# -gt 1 ]; then out=$(reg query "HKCR\\$1" /v "$2"); else out=$(reg query "HKCR\\$1" /ve); fi
  local line
  line=$(printf '%s\n' "$out" | grep -m1 -E '^ +[^ ].* +REG_SZ( |$)') || { echo "<missing>"; return; }
  printf '%s\n' "$line" | sed -E 's/^ +.* +REG_SZ( +|$)//'
}
key_exists() { "$WINE" reg query "HKCR\\$1" /reg:64 >/dev/null 2>&1; }
expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}
# The whole exit code of a Windows program (a shell sees only its low 8 bits).
exit_code() { "$WINE" "$bin/exit_code.exe" "$@" | tr -d '\r'; }
windows_path() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

check_registered() {  # check_registered WINDOWS_PATH_OF_THE_EXE
  expect "AppID\\$APPID" "$(value "AppID\\$APPID")" "$DESCRIPTION"
  expect "AppID\\corvale.EXE AppID" "$(value 'AppID\corvale.EXE' AppID)" "$APPID"
  expect "CORVALE.Proxy" "$(value 'CORVALE.Proxy')" "$DESCRIPTION"
  expect "CORVALE.Proxy\\CLSID" "$(value 'CORVALE.Proxy\CLSID')" "$CLSID"
  expect "CLSID\\$CLSID" "$(value "CLSID\\$CLSID")" "$DESCRIPTION"
  expect "CLSID AppID" "$(value "CLSID\\$CLSID" AppID)" "$APPID"
  expect "LocalServer32" "$(value "CLSID\\$CLSID\\LocalServer32")" "$1 /Automation"
  expect "ProgID" "$(value "CLSID\\$CLSID\\ProgID")" "CORVALE.Proxy"
  expect "TypeLib" "$(value "CLSID\\$CLSID\\TypeLib")" "$LIBID"
  key_exists "CLSID\\$CLSID\\Programmable" || fail "Programmable key missing"
  [ -z "$(reg query "HKCR\\CLSID\\$CLSID\\Programmable" | grep REG_)" ] || fail "Programmable key has values"
  expect "type library path" "$(value "TypeLib\\$LIBID\\1.0\\409\\win64")" "$1"
}

check_unregistered() {
  for key in "AppID\\$APPID" 'AppID\corvale.EXE' 'CORVALE.Proxy' "CLSID\\$CLSID" "TypeLib\\$LIBID"; do
    key_exists "$key" && fail "$key still registered"
  done
  key_exists AppID || fail "AppID was removed"
  key_exists CLSID || fail "CLSID was removed"
  "$WINE" "$bin/corvale_typelib_test.exe" unregistered | tr -d '\r' | grep -v 'all checks passed' || true
}

# Registration from a folder whose name holds an apostrophe.
folder="$WINEPREFIX/drive_c/Program Files/O'Brien's Tools"
mkdir -p "$folder"
cp "$bin/Corvale.exe" "$bin/KYSNAP64.dll" "$folder/"
exe=$(windows_path "$folder/Corvale.exe")
expect "/RegServer exit code" "$(exit_code "$exe" /RegServer)" "0x0"
check_registered "$exe"
"$WINE" "$bin/corvale_typelib_test.exe" || fail "registered type library"

# -regserver, from the build folder: the ForceRemove keys are written afresh.
reg delete 'HKCR\CORVALE.Proxy' /f >/dev/null
expect "-regserver exit code" "$(exit_code "$(windows_path "$bin/Corvale.exe")" -regserver)" "0x0"
check_registered "$(windows_path "$bin/Corvale.exe")"

expect "/UnregServer exit code" "$(exit_code "$exe" /UnregServer)" "0x0"
check_unregistered

# "/RegServer extra" does not match the switch: the process serves instead, registering nothing.
"$WINE" "$folder/Corvale.exe" /RegServer extra >/dev/null 2>&1 &
server=$!
sleep 3
if kill -0 "$server" 2>/dev/null; then
  kill "$server"
else
  fail "/RegServer extra did not keep running as a server"
fi
wait "$server" 2>/dev/null
key_exists "CLSID\\$CLSID" && fail "/RegServer extra registered the class"

# Without a type library resource: no .tlb beside it fails and rolls back; with one it registers that.
fallback="$WINEPREFIX/drive_c/fallback"
mkdir -p "$fallback"
cp "$bin/CorvaleWithoutTypeLib.exe" "$bin/KYSNAP64.dll" "$fallback/"
code=$(exit_code 'C:\fallback\CorvaleWithoutTypeLib.exe' /RegServer)
case "$code" in
  0x4????) ;;
  *) fail "registration without a type library gave exit code $code, expected 0x4xxxx" ;;
esac
check_unregistered
cp "$bin/corvale.tlb" "$fallback/CorvaleWithoutTypeLib.tlb"
expect "fallback /RegServer exit code" "$(exit_code 'C:\fallback\CorvaleWithoutTypeLib.exe' /RegServer)" "0x0"
expect "fallback type library path" "$(value "TypeLib\\$LIBID\\1.0\\409\\win64")" 'C:\fallback\CorvaleWithoutTypeLib.tlb'
expect "fallback /UnregServer exit code" "$(exit_code 'C:\fallback\CorvaleWithoutTypeLib.exe' /UnregServer)" "0x0"
check_unregistered

if [ "$failures" -ne 0 ]; then
  echo "registration: $failures check(s) FAILED"
  exit 1
fi
echo "registration: all checks passed"
