# Shell functions for showing Uninstall.exe under Wine on a display of our own: an Xvfb server whose
# screen is also a file (-fbdir), a Wine virtual desktop on it (so the window has Wine's own frame
# and title bar, as on Windows), keys typed with xdotool and pictures of the window as PNG files.
# Sourced by the scripts beside it; they run under tests/wine/wine-run.sh --32, which sets WINE
# (Wine's 32-bit loader) and WINEPREFIX.

# Starts the server; DISPLAY names it afterwards. The screen file lives in FOLDER.
display_start() {
  display_dir=$1
  mkdir -p "$display_dir"
  local fd_file=$display_dir/display
  Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$display_dir" -nolisten tcp 3>"$fd_file" 2>"$display_dir/xvfb.log" &
  display_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.1
  done
  [ -s "$fd_file" ] || { echo "display: Xvfb did not start (see $display_dir/xvfb.log)" >&2; return 1; }
  export DISPLAY=:$(head -n 1 "$fd_file")
}

display_stop() {
  [ -n "${display_pid:-}" ] && kill "$display_pid" 2>/dev/null && wait "$display_pid" 2>/dev/null
  display_pid=
}

# Starts a Windows program (a Windows path) in a virtual desktop of the screen's size; its process id
# is in wizard_pid.
display_run() {
  "$WINE" explorer /desktop=Uninstall,1024x768 "$@" >"$display_dir/program.out" 2>"$display_dir/program.err" &
  wizard_pid=$!
}

# The id of the wizard's window once it is shown (up to 60 s).
display_window() {
  local i id
  for i in $(seq 600); do
    id=$(xdotool search --name '^Ombrevaltine Maintenance Wizard$' 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "display: the wizard's window did not appear" >&2
  return 1
}

# A checksum of the screen as it is now.
display_sum() { cksum <"$display_dir/Xvfb_screen0" | cut -d' ' -f1; }

# Waits until the screen differs from BEFORE (a display_sum) and then stays the same for half a
# second: the next page is drawn. Fails after TIMEOUT seconds (default 30).
display_settle() {
  local before=$1 timeout=${2:-30} start=$SECONDS last now stable=0
  last=$(display_sum)
  while [ $((SECONDS - start)) -lt "$timeout" ]; do
    sleep 0.25
    now=$(display_sum)
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      stable=$((stable + 1))
      [ "$stable" -ge 2 ] && return 0
    else
      stable=0
    fi
    last=$now
  done
  echo "display: the screen did not settle within $timeout s" >&2
  return 1
}

# Types KEYS (xdotool key names) into the window WINDOW and waits for the screen to settle.
display_keys() {
  local window=$1 before
  shift
  before=$(display_sum)
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --delay 80 "$@"
  display_settle "$before" "${display_timeout:-30}"
}

# The window WINDOW, frame included, as a PNG file.
display_shot() {
  local window=$1 out=$2 x y w h
  # The pointer is drawn into the screen: out of the picture's way, in the screen's corner.
  xdotool mousemove 1023 767
  sleep 0.2
  read -r x y w h < <(xwininfo -id "$window" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  xwdtopnm "$display_dir/Xvfb_screen0" 2>/dev/null | pamcut -left "$x" -top "$y" -width "$w" -height "$h" |
    pnmtopng >"$out.part"
  mv "$out.part" "$out"
}
