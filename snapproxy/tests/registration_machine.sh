#!/usr/bin/env bash
# Corvale's registration on the simulated machine, from the same sources as the Windows program:
# /RegServer on a fresh x64 machine writes exactly the keys of expected/registration.txt (the script's
# keys and the type library's TypeLib and Interface keys), /UnregServer removes them all and keeps
# AppID and CLSID, a command line that asks for the server ends with the class-object failure (the
# machine has no COM), and a 32-bit machine cannot start the 64-bit program.
# With the folder of the 64-bit Windows build (run through wine-run.sh --64, which sets WINE and
# WINEPREFIX) it also registers the Windows program under wine64 and compares the keys Wine holds in
# the 64-bit registry view with the machine's, naming each difference that Wine makes.
# Usage: registration_machine.sh WINHOST CORVALE_EXE EXPECTED [WINDOWS_BIN_FOLDER]
set -uo pipefail
winhost=$1 corvale=$2 expected=$3 windows_bin=${4:-}
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

folder="Program Files\\O'Brien's Tools"
exe="C:\\$folder\\Corvale.exe"
keys=('AppID\{5e2c91d4-07a3-4b6f-9d18-c3e6a0f47b25}' 'AppID\corvale.EXE' 'CORVALE.Proxy'
  'CLSID\{7D40C2A9-3E15-4B8C-92F6-1A5E8B03D47F}' 'TypeLib\{4A9E6F12-B803-4C57-A1D4-E27F3C5B9086}'
  'Interface\{E61B7A3C-5D92-4F08-B37E-0C48D9A25F61}' 'Interface\{2F83D5B7-9C46-41A2-8E0B-6D17F4C3A958}')

work=$(mktemp -d /tmp/corvale-registration-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Registry text as reg.exe prints it (keys, then four blanks before name, type and data) as sorted
# lines "KEY" and "KEY<TAB>NAME<TAB>TYPE<TAB>DATA", keys named from HKCR.
listing() {
  tr -d '\r' | sed -e 's/^HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\/HKCR\\/' -e 's/^HKEY_CLASSES_ROOT\\/HKCR\\/' |
    awk '/^HKCR\\/ { key = $0; print key; next }
         /^    [^ ]/ { n = split(substr($0, 5), f, /    /); data = f[3]; for (i = 4; i <= n; ++i) data = data "    " f[i];
                       print key "\t" f[1] "\t" f[2] "\t" data }' |
    LC_ALL=C sort -u
}

# The machine: registration, its keys, unregistration.
machine="$work/machine"
"$winhost" create "$machine" >/dev/null || { echo "FAILED: winhost create"; exit 1; }
mkdir -p "$machine/drives/c/Program Files/O'Brien's Tools"
cp "$corvale" "$machine/drives/c/Program Files/O'Brien's Tools/Corvale.exe"
machine_run() { "$winhost" run "$machine" -- "$exe" "$@" 2>&1; }

out=$(machine_run /RegServer) || fail "/RegServer on the machine: $out"
for key in "${keys[@]}"; do
  echo "HKCR\\$key"
  "$winhost" reg "$machine" export "HKLM\\SOFTWARE\\Classes\\$key"
done | listing >"$work/machine.txt"
diff -u "$expected" "$work/machine.txt" || fail "the machine's keys differ from $expected"

out=$(machine_run /UnregServer) || fail "/UnregServer on the machine: $out"
for key in "${keys[@]}"; do
  "$winhost" reg "$machine" query "HKLM\\SOFTWARE\\Classes\\$key" >/dev/null 2>&1 && fail "$key still registered"
done
for key in AppID CLSID; do
  "$winhost" reg "$machine" query "HKLM\\SOFTWARE\\Classes\\$key" >/dev/null 2>&1 || fail "$key was removed"
done

# "/RegServer extra" does not match the switch: a server run, which the machine cannot host.
out=$(machine_run /RegServer extra)
case "$out" in
  *"exited with 344065"*) ;;  # 0x50000 + E_NOTIMPL's low word
  *) fail "/RegServer extra on the machine: $out" ;;
esac
"$winhost" reg "$machine" query 'HKLM\SOFTWARE\Classes\CLSID\{7D40C2A9-3E15-4B8C-92F6-1A5E8B03D47F}' >/dev/null 2>&1 &&
  fail "/RegServer extra registered the class"

# On 32-bit Windows the 64-bit program does not start (the install step reports it).
x86="$work/x86"
"$winhost" create "$x86" --arch x86 >/dev/null && cp "$corvale" "$x86/drives/c/Corvale.exe"
out=$("$winhost" run "$x86" -- 'C:\Corvale.exe' /RegServer 2>&1) && fail "Corvale started on a 32-bit machine"
case "$out" in *"not a valid Win32 application"*) ;; *) fail "Corvale on a 32-bit machine: $out" ;; esac

# The Windows program under wine64, compared key by key with the machine.
if [ -n "$windows_bin" ]; then
  wine_folder="$WINEPREFIX/drive_c/Program Files/O'Brien's Tools"
  mkdir -p "$wine_folder"
  cp "$windows_bin/Corvale.exe" "$windows_bin/KYSNAP64.dll" "$wine_folder/"
  "$WINE" "$exe" /RegServer >/dev/null 2>&1 || fail "/RegServer under wine64"
  # reg query leaves out a first key that holds no values: each key is named once more.
  for key in "${keys[@]}"; do
    echo "HKCR\\$key"
    "$WINE" reg query "HKCR\\$key" /s /reg:64 2>/dev/null
  done | listing >"$work/wine.txt"
  # Where Wine differs from Windows, and so from the machine:
  # - Wine's GetLibAttr adds LIBFLAG_FHASDISKIMAGE (8) to the flags of a library read from a file, and
  #   RegisterTypeLib writes them into FLAGS; Windows writes the flags the library declares (0 here).
  sed -e 's/^\(HKCR\\TypeLib\\{4A9E6F12-B803-4C57-A1D4-E27F3C5B9086}\\1.0\\FLAGS\t(Default)\tREG_SZ\t\)8$/\10/' \
    "$work/wine.txt" >"$work/wine-as-windows.txt"
  cmp -s "$work/wine.txt" "$work/wine-as-windows.txt" || echo "named difference: Wine's FLAGS 8 (LIBFLAG_FHASDISKIMAGE) taken as 0"
  diff -u "$work/wine-as-windows.txt" "$work/machine.txt" || fail "the machine's keys differ from Wine's"
  "$WINE" "$exe" /UnregServer >/dev/null 2>&1 || fail "/UnregServer under wine64"
  for key in "${keys[@]}"; do
    "$WINE" reg query "HKCR\\$key" /reg:64 >/dev/null 2>&1 && fail "$key still registered under wine64"
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "registration on the machine: $failures check(s) FAILED"
  exit 1
fi
echo "registration on the machine: all checks passed${windows_bin:+ (and the same keys as under wine64)}"
