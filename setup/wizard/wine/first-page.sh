#!/usr/bin/env bash
# Shows Uninstall.exe's first page under Wine, on a display of its own, and keeps a picture of the
# window. Runs under tests/wine/wine-run.sh --32 (which sets WINE and WINEPREFIX):
#   wine-run.sh --32 -- first-page.sh UNINSTALL.EXE PICTURE.png
set -euo pipefail
program=$(realpath "${1:?usage: first-page.sh UNINSTALL.EXE PICTURE.png}")
picture=${2:?usage: first-page.sh UNINSTALL.EXE PICTURE.png}
source "$(dirname "$0")/display.sh"

display_session
display_start "$work"
display_link_cjk_font
display_run "Z:${program//\//\\}"
window=$(display_window)
display_settle "" 60
display_shot "$window" "$picture"
echo "Uninstall.exe under Wine, its first page: $picture"
