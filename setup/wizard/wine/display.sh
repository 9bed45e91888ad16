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

# The id of the wizard's window once it is shown (up to 60 s): the window of the Uninstall program
# (its class, whatever the language of its title) other than Wine's input method window.
display_window() {
  local i id
  for i in $(seq 600); do
    for id in $(xdotool search --class '^uninstall(\.exe)?$' 2>/dev/null); do
      case "$(xdotool getwindowname "$id" 2>/dev/null)" in '' | 'Default IME') ;; *) echo "$id"; return 0 ;; esac
    done
    sleep 0.1
  done
  echo "display: the wizard's window did not appear" >&2
  return 1
}

# A checksum of the screen as it is now.
display_sum() { cksum <"$display_dir/Xvfb_screen0" | cut -d' ' -f1; }

# A checksum of the top HEIGHT rows of the window WINDOW (its title bar and the page's header).
display_top_sum() {
  local x y w h
  read -r x y w h < <(display_geometry "$1")
  xwdtopnm "$display_dir/Xvfb_screen0" 2>/dev/null | pamcut -left "$x" -top "$y" -width "$w" -height "$2" | cksum |
    cut -d' ' -f1
}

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

# The window's place on the screen: "x y width height", frame included.
display_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# Makes WINDOW the one that gets the keys: the X focus alone is not enough once the engine's hidden
# programs have come and gone, as Wine's virtual desktop gives its keys to its own active window. A
# click on the title bar activates it, as a user would, without touching what the page shows.
display_activate() {
  local x y w h
  read -r x y w h < <(display_geometry "$1")
  xdotool windowfocus "$1" 2>/dev/null || true
  xdotool mousemove $((x + w / 2)) $((y + 8)) click 1 mousemove 1023 767
  sleep 0.3
}

# Types KEYS (xdotool key names) into the window WINDOW and waits for the screen to settle.
display_keys() {
  local window=$1 before
  shift
  display_activate "$window"
  before=$(display_sum)
  xdotool key --delay 80 "$@"
  display_settle "$before" "${display_timeout:-30}"
}

# The window WINDOW, frame included, as a PNG file.
display_shot() {
  local window=$1 out=$2 x y w h
  # The pointer is drawn into the screen: out of the picture's way, in the screen's corner.
  xdotool mousemove 1023 767
  sleep 0.2
  read -r x y w h < <(display_geometry "$window")
  xwdtopnm "$display_dir/Xvfb_screen0" 2>/dev/null | pamcut -left "$x" -top "$y" -width "$w" -height "$h" |
    pnmtopng >"$out.part"
  mv "$out.part" "$out"
}

# True while the window WINDOW exists.
display_shown() { xwininfo -id "$1" >/dev/null 2>&1; }

# Wine draws the window's title bar with its own Tahoma, which has no CJK glyphs; Windows links its UI
# fonts to a CJK font for them. The prefix gets the same link, to the Noto CJK font of the host.
display_link_cjk_font() {
  "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f /reg:64 >/dev/null
}

# A work folder for the script in $work, and the script's end, however it ends: the prefix's
# programs, the display and the folder go.
display_session() {
  work=$(mktemp -d)
  trap display_session_end EXIT
  trap 'exit 1' INT TERM
}
display_session_end() {
  "$WINESERVER" -k 2>/dev/null || true
  display_stop
  rm -rf "$work"
}
