#!/usr/bin/env bash
# The main job: builds everything (Linux release preset), makes a demo machine, installs the product
# into it with the setup engine and prints what the installation did (the uninstall entry, the
# services, the file types, the start-menu entries and the log), then makes a UDF image of a sample
# tree with udfimage and burns it onto a DVD+R in an emulated recorder, shows what udfinfo reads in
# the image and on the exported disc, draws every page of the maintenance wizard in its 11 languages,
# shows the Windows Uninstall.exe's first page under Wine beside the Linux one, and at the end
# uninstalls the demo installation and shows what waits for the machine's restart.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release
echo "built in build/linux-release"

build=build/linux-release
winhost=$build/platform/tools/winhost
machine=$build/demo-machine
rm -rf "$machine"
"$winhost" create "$machine"
echo "demo machine (Windows 7, x64) made in $machine"

# The engine installs the product from its own store, as the wizard's install thread runs it: a 32-bit
# program on 64-bit Windows, started from C:\Setup\Setup.exe.
mkdir -p "$machine/drives/c/Setup"
cp "$build/setup/engine/setup-engine.exe" "$machine/drives/c/Setup/Setup.exe"
echo
echo "== Setup.exe Install"
"$winhost" run "$machine" -- 'C:\Setup\Setup.exe' Install 2>"$build/demo-install.err" && result=0 || result=$?
echo "result $result; its reports (failed steps that do not stop an installation) are in $build/demo-install.err"

echo
echo "== the uninstall entry"
"$winhost" reg "$machine" query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Marlowen' --32
echo
echo "== the services and drivers"
for service in MarlowenSvc TIDEWRIT Lumenfall qrvvsm kymount; do
  "$winhost" reg "$machine" query "HKLM\\SYSTEM\\CurrentControlSet\\Services\\$service"
done
echo "started:"
"$winhost" journal "$machine" | awk -F '\t' '$2 == "service-start" { print "    " $3 }'
echo
echo "== the image file types"
for key in .mwf .mwi mwf.kymntwiz mwi.kymntwiz; do "$winhost" reg "$machine" export "HKCR\\$key"; done
echo
echo "== the start-menu entries"
menu="$machine/drives/c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ombrevaltine"
for entry in "$menu"/*; do
  echo "$(basename "$entry")"
  case "$entry" in *.url) sed 's/^/    /' "$entry" ;; esac
done
echo
echo "== the installation log"
cat "$machine/drives/c/Program Files (x86)/Ombrevaltine/Marlowen/Logs/installLog.txt"

# A UDF image of a small sample tree made with udfimage, and udfinfo's view of it.
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/Sample/docs" "$sample/Sample/Ünïcødé €" "$sample/Sample/empty folder"
cp README.md "$sample/Sample/"
cp docs/ARCHITECTURE.md "$sample/Sample/docs/"
echo "Grüße aus Tamberlin" >"$sample/Sample/Ünïcødé €/grüße.txt"
: >"$sample/Sample/empty file"
echo
"$build/udfgen/tools/udfimage" -l SAMPLE "$sample/Sample" "$build/sample.udf"
udfinfo "$build/sample.udf"

# The same tree burnt onto a blank DVD+R in an emulated recorder of the demo machine, the disc
# exported as an image file, and udfinfo's view of it.
echo
echo "== the sample tree burnt onto a DVD+R in drive E:"
"$winhost" drive "$machine" add E --profile DVD+R --clock-speed 50
"$winhost" run "$machine" -- "$PWD/$build/udfgen/tools/udfimage" -q -l SAMPLE --drive E: "$sample/Sample"
"$winhost" drive "$machine" list
rm -f "$build/sample-dvd.iso"
"$winhost" drive "$machine" export E "$build/sample-dvd.iso"
udfinfo "$build/sample-dvd.iso"

# The maintenance wizard's pages, one contact sheet per language.
echo
echo "the maintenance wizard, every page, one contact sheet per language:"
PRESET=linux-release bash scripts/render-wizard-pages.sh 2>/dev/null
# The Windows program: Uninstall.exe (the 32-bit build with the static Qt 5) under Wine, its first page
# beside the Linux one.
echo
PRESET=linux-release bash scripts/wizard-first-pages.sh

# The removal, as the wizard runs it: the installed uninstaller TargetDir\Uninstall.exe. The wizard's
# program does not read its command line, so the engine's console program stands in for it there.
target='C:\Program Files (x86)\Ombrevaltine\Marlowen'
cp "$build/setup/engine/setup-engine-installed.exe" "$machine/drives/c/Program Files (x86)/Ombrevaltine/Marlowen/Uninstall.exe"
echo
echo "== Uninstall.exe Uninstall"
"$winhost" run "$machine" -- "$target\Uninstall.exe" Uninstall 2>"$build/demo-uninstall.err" && result=0 || result=$?
echo "result $result; its reports are in $build/demo-uninstall.err"
echo "left in the registry of the product: the uninstall entry, the services and drivers, the file types:"
"$winhost" reg "$machine" query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Marlowen' --32 2>/dev/null || echo "    (no uninstall entry)"
for service in MarlowenSvc TIDEWRIT Lumenfall qrvvsm kymount; do
  "$winhost" reg "$machine" query "HKLM\\SYSTEM\\CurrentControlSet\\Services\\$service" 2>/dev/null || echo "    (no service $service)"
done
for key in .mwf .mwi mwf.kymntwiz mwi.kymntwiz; do
  "$winhost" reg "$machine" query "HKCR\\$key" 2>/dev/null || echo "    (no file type key $key)"
done
echo
echo "== scheduled for the restart (PendingFileRenameOperations: the files in use, the uninstaller itself, the emptied folders)"
"$winhost" reg "$machine" query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' |
  awk -F '    ' '$2 == "PendingFileRenameOperations" {
    n = split($4, item, /\\0/)
    for (i = 1; i <= n; i += 2) {
      source = item[i]; sub(/^\\\?\?\\/, "", source)
      if (source == "") continue
      target = i < n ? item[i + 1] : ""; sub(/^!?\\\?\?\\/, "", target)
      if (target == "") print "    delete  " source; else print "    replace " target " with " source
    }
  }'
echo
echo "== winhost restart"
"$winhost" restart "$machine" || true
folder="$machine/drives/c/Program Files (x86)/Ombrevaltine/Marlowen"
if [ -d "$folder" ]; then
  echo "left in the installation folder, which the removal does not schedule (files that no removal names):"
  left=$(ls -A "$folder")
  echo "${left:-(nothing)}" | sed 's/^/    /'
else
  echo "the installation folder is gone"
fi
