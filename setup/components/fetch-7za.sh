#!/usr/bin/env bash
# Fetches the Windows 7-Zip console program of the npm registry's 7zip-bin package into the build tree.
#   fetch-7za.sh ia32|x64 OUTPUT
set -euo pipefail
arch=$1
out=$2
version=5.2.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "7zip-bin@$version" >/dev/null)
tar -xzf "$work/7zip-bin-$version.tgz" -C "$work" "package/win/$arch/7za.exe"
mkdir -p "$(dirname "$out")"
mv "$work/package/win/$arch/7za.exe" "$out"
