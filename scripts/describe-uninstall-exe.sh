#!/usr/bin/env bash
# Describes a Windows Uninstall.exe: its file type (a PE32 GUI program) and the resources it carries,
# by type, name, language and size (objdump reads the program's resource directory).
#   describe-uninstall-exe.sh PROGRAM.exe
set -euo pipefail
program=${1:?usage: describe-uninstall-exe.sh PROGRAM.exe}
file -b "$program" | sed "s|^|$program: |"
ls -l "$program" | awk '{ printf "size: %d bytes\n", $5 }'
echo "resources (type, name, language, size):"
i686-w64-mingw32-objdump -p "$program" | awk '
  function hex(h,   i, v) { v = 0; h = tolower(h); sub(/^0x/, "", h)
    for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
    return v }
  /^The \.rsrc Resource Directory section:/ { inside = 1; next }
  !inside { next }
  /^$/ && seen { exit }
  # Each table says what its entries, indented one step further, name: a type, a name, a language;
  # a leaf gives the size.
  function indent(line) { match(line, /^[0-9a-f]+ +/); return RLENGTH }
  / Type Table: / { kind[indent($0) + 1] = "type" }
  / Name Table: / { kind[indent($0) + 1] = "name" }
  / Language Table: / { kind[indent($0) + 1] = "language" }
  / Entry: / {
    seen = 1
    k = kind[indent($0)]
    label = $0; sub(/.*Entry: (name: \[[^]]*\]: |ID: )/, "", label); sub(/, Value: .*/, "", label)
    if (k == "language") label = hex(label)
    entry[k] = label
  }
  / Leaf: / {
    size = $0; sub(/.*Size: /, "", size); sub(/,.*/, "", size)
    printf "  %-6s %-14s %5s %10d bytes\n", entry["type"], entry["name"], entry["language"], hex(size)
  }
'
