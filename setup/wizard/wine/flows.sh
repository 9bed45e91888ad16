#!/usr/bin/env bash
# Uninstall.exe under Wine, driven by the keyboard through Modify (the console unchecked, the
# diagnostic tool newly chosen and its licence accepted), Repair and Uninstall, one after the other over
# an installation made by the 32-bit engine (Setup.exe Install); and the same three flows with the
# Linux Uninstall on a simulated Windows 7 x64 machine, driven by the robot plugin of the wizard's
# tests. After each flow both machines are described alike (the uninstall entry with InstallString,
# the files of the installation folder, the product's services) and compared: every difference must be
# one of known-differences.txt, which is printed with its reason. A picture of every page of the Wine
# flows is kept in OUT_DIR.
# Runs under tests/wine/wine-run.sh --32 (WINE, WINESERVER, WINEPREFIX: a prefix of its own):
#   flows.sh WINHOST UNINSTALL ROBOT_PLUGINS SETUP_ENGINE WIN32_BIN OUT_DIR
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: flows.sh WINHOST UNINSTALL ROBOT_PLUGINS SETUP_ENGINE WIN32_BIN OUT_DIR" >&2; exit 2; }
winhost=$1 linux_uninstall=$2 robot_plugins=$3 linux_setup=$4 win32_bin=$5 out=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Marlowen'
target='Program Files (x86)/Ombrevaltine/Marlowen'
services=(MarlowenSvc TIDEWRIT Lumenfall qrvvsm kymount)

display_session
rm -rf "$out"
mkdir -p "$out"
failed=0

# --- the two machines, each with the product installed by its setup program -----------------------

machine=$work/machine
"$winhost" create "$machine" >/dev/null
mkdir -p "$machine/drives/c/Setup"
cp "$linux_setup" "$machine/drives/c/Setup/Setup.exe"
"$winhost" run "$machine" -- 'C:\Setup\Setup.exe' Install >"$work/sim-install.out" 2>&1 ||
  { echo "the simulated installation failed:"; cat "$work/sim-install.out"; exit 1; }
# The Linux program beside the robot's plugins, where Qt looks for them.
mkdir "$work/robot"
ln -s "$robot_plugins/generic" "$work/robot/generic"
ln "$linux_uninstall" "$work/robot/Uninstall" 2>/dev/null || cp "$linux_uninstall" "$work/robot/Uninstall"

# Under Wine the engine's "regedit.exe /s /q" is answered by a regedit that drops the /q Wine's own
# refuses: beside the setup program and beside the wizard, where the engine's search finds it first.
drive=$WINEPREFIX/drive_c
mkdir -p "$drive/Setup" "$drive/Wizard"
cp "$win32_bin/setup-engine.exe" "$drive/Setup/Setup.exe"
cp "$win32_bin/Uninstall.exe" "$drive/Wizard/Uninstall.exe"
for folder in Setup Wizard; do cp "$win32_bin/regedit_quiet.exe" "$drive/$folder/regedit.exe"; done
"$WINE" 'C:\Setup\Setup.exe' Install >"$work/wine-install.out" 2>&1 ||
  { echo "the installation under Wine failed:"; cat "$work/wine-install.out"; exit 1; }
"$WINESERVER" -w

# --- one description for both machines -------------------------------------------------------------

# Lines "entry NAME TYPE VALUE" of the uninstall entry's values (reg query's layout on both).
entry_lines() { tr -d '\r' | sed -n 's/^    \([^ ].*\)    \(REG_[A-Z_]*\)    \(.*\)$/entry \1 \2 \3/p; s/^    \([^ ].*\)    \(REG_[A-Z_]*\)$/entry \1 \2/p'; }
# Lines "file PATH" below the installation folder, names as Windows compares them (case ignored).
file_lines() { [ -d "$1" ] && (cd "$1" && find . -mindepth 1 | sed 's|^\./|file |' | tr '[:upper:]' '[:lower:]'); true; }

describe_simulated() {
  # After an Uninstall the entry is gone.
  "$winhost" reg "$machine" query "$uninstall_key" --32 2>/dev/null | entry_lines || true
  file_lines "$machine/drives/c/$target"
  for service in "${services[@]}"; do
    "$winhost" reg "$machine" query "HKLM\\SYSTEM\\CurrentControlSet\\Services\\$service" >/dev/null 2>&1 &&
      echo "service $service"
  done
  true
}

describe_wine() {
  "$WINE" reg query "$uninstall_key" /reg:32 2>/dev/null | entry_lines || true
  file_lines "$drive/$target"
  for service in "${services[@]}"; do
    "$WINE" reg query "HKLM\\SYSTEM\\CurrentControlSet\\Services\\$service" >/dev/null 2>&1 && echo "service $service"
  done
  true
}

# Every line that only one machine has must be a known difference of that side (known-differences.txt:
# side, a regular expression, the reason, separated by tabs).
compare() {
  local flow=$1 side line known=0 unknown=0 regex reason found
  while IFS=$'\t' read -r side line; do
    found=
    while IFS=$'\t' read -r kside regex reason; do
      case "$kside" in '' | '#'*) continue ;; esac
      if [ "$kside" = "$side" ] && printf '%s\n' "$line" | grep -Eq -- "$regex"; then found=$reason; break; fi
    done <"$here/known-differences.txt"
    if [ -n "$found" ]; then
      known=$((known + 1))
      echo "  $flow: only on the $side machine: $line"
      echo "      because $found"
    else
      unknown=$((unknown + 1))
      echo "  $flow: only on the $side machine, WITHOUT A REASON: $line"
    fi
  done < <(
    comm -23 "$work/sim-$flow.txt" "$work/wine-$flow.txt" | sed 's/^/simulated\t/'
    comm -13 "$work/sim-$flow.txt" "$work/wine-$flow.txt" | sed 's/^/wine\t/'
  )
  local same
  same=$(comm -12 "$work/sim-$flow.txt" "$work/wine-$flow.txt" | wc -l)
  echo "$flow: $same lines alike, $known known differences, $unknown without a reason"
  [ "$unknown" -eq 0 ] || failed=1
}

# --- the flows --------------------------------------------------------------------------------------

# The simulated machine: the robot's steps (its script language: tests/robot/WizardRobot.cpp).
run_simulated() {
  local flow=$1
  shift
  printf '%s\n' "$@" wait-page\ 5 later finish >"$work/robot-$flow.txt"
  if ! "$winhost" run "$machine" -- "$work/robot/Uninstall" -platform offscreen \
      -plugin "WizardRobot:$work/robot-$flow.txt" >"$work/sim-$flow.out" 2>&1; then
    echo "$flow on the simulated machine failed:"; cat "$work/sim-$flow.out"; touch "$work/sim-failed"
  fi
  grep -h '^error ' "$work/robot-$flow.txt.out" && touch "$work/sim-failed"
  # Wine carries out what waits for the restart (the moves of files in use, the uninstaller's own
  # deletion) when its next session starts, which the description's first command does; the
  # simulated machine is restarted to the same point.
  # Its exit code tells of boot steps that did not go through (a service that does not start); what it
  # says is shown, the description that follows is what counts.
  "$winhost" restart "$machine" >"$work/restart-$flow.out" 2>&1 ||
    { echo "$flow: winhost restart ended with $?:"; sed 's/^/    /' "$work/restart-$flow.out"; }
  describe_simulated | sort -u >"$work/sim-$flow.txt"
}

# Under Wine: each group of keys leads to the next page up to the summary, whose "Next" (Alt+N) starts
# the engine; every page's picture is kept. The progress page's busy bar moves while the engine runs,
# and may look alike at two moments, so the conclusion page is told by its top (the banner instead of
# the progress page's header) once that stays the same for a second. Its keys ("No, I will restart my
# computer later", then Finish) close the window.
# The top of the window WINDOW once it differs from FROM and then stays the same for a second (up to
# TIMEOUT seconds): the next page.
next_top() {
  local window=$1 from=$2 timeout=$3 start=$SECONDS top
  while [ $((SECONDS - start)) -lt "$timeout" ]; do
    sleep 1
    top=$(display_top_sum "$window" 140)
    [ "$top" != "$from" ] || continue
    sleep 1
    [ "$(display_top_sum "$window" 140)" = "$top" ] && { echo "$top"; return 0; }
  done
  echo "the page did not change within $timeout s" >&2
  echo "$from"
}

run_wine() {
  local flow=$1 page=0 window i top
  shift
  display_run 'C:\Wizard\Uninstall.exe'
  window=$(display_window)
  display_settle "" 60
  display_shot "$window" "$out/$flow-$page.png"
  for keys in "$@"; do
    # shellcheck disable=SC2086  # a group is several key names
    display_keys "$window" $keys
    page=$((page + 1))
    display_shot "$window" "$out/$flow-$page.png"
  done
  top=$(display_top_sum "$window" 140)
  display_activate "$window"
  xdotool key alt+n
  top=$(next_top "$window" "$top" 60)
  display_shot "$window" "$out/$flow-progress.png"
  # Up to 15 minutes: a Repair, which stops and starts every service, takes minutes under Wine.
  next_top "$window" "$top" 900 >/dev/null
  display_shot "$window" "$out/$flow-conclusion.png"
  for i in 1 2 3; do
    display_activate "$window"
    xdotool key --delay 300 alt+n alt+f
    for _ in $(seq 20); do display_shown "$window" && sleep 0.5; done
    display_shown "$window" || break
  done
  if display_shown "$window"; then
    echo "$flow under Wine: the wizard did not finish; the whole screen: $out/$flow-screen.png"
    xwdtopnm "$display_dir/Xvfb_screen0" 2>/dev/null | pnmtopng >"$out/$flow-screen.png"
    failed=1
  fi
  timeout 120 "$WINESERVER" -w || { echo "$flow under Wine: the prefix's programs did not end"; failed=1; }
  describe_wine | sort -u >"$work/wine-$flow.txt"
}

# The simulated machine's flows run meanwhile, in the background.
(
  run_simulated modify "choose Modify" next "uncheck Console" "check Diagnostic" next accept next next
  run_simulated repair "choose Repair" next next
  run_simulated uninstall "choose Uninstall" next next
) >"$work/simulated.out" 2>&1 &
simulated=$!

display_start "$work/display"
display_link_cjk_font
run_wine modify "alt+m alt+n" "Home space End space" "alt+n" "alt+a" "alt+n"
run_wine repair "alt+r alt+n"
run_wine uninstall "alt+u alt+n"

wait "$simulated" || true
cat "$work/simulated.out"
[ -e "$work/sim-failed" ] && failed=1
for flow in modify repair uninstall; do compare "$flow"; done

# What each flow must have done, so that two machines on which nothing happened do not pass.
expect() {
  local flow=$1 want=$2 regex=$3
  if grep -Eq -- "$regex" "$work/wine-$flow.txt"; then have=yes; else have=no; fi
  [ "$have" = "$want" ] || { echo "$flow under Wine: expected $([ "$want" = yes ] || echo "no ")line like $regex"; failed=1; }
}
expect modify yes "^entry InstallString REG_SZ .*'OMIT=Console'"
expect modify yes "^entry InstallString REG_SZ .*'ADD=DIAGNOSTICS'"
expect modify yes '^file supportonly/mwdiagnostic\.cmd$'
expect repair yes '^entry InstallString '
expect repair yes '^service MarlowenSvc$'
expect uninstall no '^entry '
expect uninstall no '^service '

for flow in modify repair uninstall; do cp "$work/sim-$flow.txt" "$out/simulated-$flow.txt"; cp "$work/wine-$flow.txt" "$out/wine-$flow.txt"; done
echo "pictures of the pages under Wine and both machines' descriptions: $out"
exit "$failed"
