#!/usr/bin/env bash
# The main job: builds everything (Linux release preset), makes a demo machine and prints its registry,
# then makes a UDF image of a sample tree with udfimage and shows what udfinfo reads in it, and draws
# every page of the maintenance wizard in its 11 languages.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release
echo "built in build/linux-release"

machine=build/linux-release/demo-machine
rm -rf "$machine"
build/linux-release/platform/tools/winhost create "$machine"
echo "demo machine (Windows 7, x64) made in $machine; its registry:"
build/linux-release/platform/tools/winhost reg "$machine" export

# A UDF image of a small sample tree made with udfimage, and udfinfo's view of it.
build=build/linux-release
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

# The maintenance wizard's pages, one contact sheet per language.
echo
echo "the maintenance wizard, every page, one contact sheet per language:"
PRESET=linux-release bash scripts/render-wizard-pages.sh 2>/dev/null
