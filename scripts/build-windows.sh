#!/usr/bin/env bash
# Builds both Windows presets, as shipped (the tests run the same sources under Wine:
# cmake/WindowsTests.cmake). The 64-bit build comes first: the 32-bit store packs its Corvale.exe and
# kysnap64.dll. The 32-bit build links the wizard against the static Windows Qt
# (scripts/build-windows-qt.sh, built once per machine). Each stage prints its wall time; at the end
# the Uninstall.exe that ships is described.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "build-windows: $name took $((SECONDS - start)) s" >&2
}

qt_prefix=""
find_qt() { qt_prefix=$(bash scripts/build-windows-qt.sh); }
stage "the Windows Qt" find_qt
stage "mingw-x64" eval 'cmake --preset mingw-x64 >/dev/null && cmake --build --preset mingw-x64'
stage "mingw-i686" eval 'cmake --preset mingw-i686 -DWINDOWS_QT_PREFIX="$qt_prefix" \
  -DWINDOWS_X64_BUILD="$PWD/build/mingw-x64" >/dev/null && cmake --build --preset mingw-i686'

bash scripts/describe-uninstall-exe.sh build/mingw-i686/bin/Uninstall.exe
for id in AGENT UNINSTALL; do
  echo "component $id holds:"
  7zz l -ba -slt "build/mingw-i686/components/$id.7z" | sed -n 's/^Path = /  /p'
done
