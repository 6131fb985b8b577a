#!/usr/bin/env bash
# The window on a laptop's screen of 1366 x 768 under a real window manager
# (openbox on Xvfb). As openbox starts, the whole screen is free: the
# window keeps its 1024 x 768, frame included, and moves up to fit. With a
# task bar's 32 pixels kept free (openbox's margins), it is shrunk to the
# free part and its content scrolls: "Probe speichern" and "Felder" are
# reached by Tab, each then in view, and by the mouse at their places once
# scrolled down; after a sample's move, "Felder und Proben" stays in front.
# Screenshots of both go into the given folder.
# usage: small_screen_openbox.sh path/to/talvenor screenshot-folder
set -euo pipefail
app=$(realpath "$1")
shots=$(realpath -m "$2")

if [[ -z "${TALVENOR_UNDER_XVFB:-}" ]]; then
  exec bash "$(dirname "$(realpath "$0")")/on_xvfb.sh" 1366x768 env TALVENOR_UNDER_XVFB=1 bash "$(realpath "$0")" "$@"
fi

mkdir -p "$shots"
work=$(mktemp -d)
unset QT_QPA_PLATFORM
export LC_ALL=C.UTF-8 LANG=C.UTF-8 XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
wm="" pid=""
trap 'for p in "$pid" "$wm"; do [[ -z $p ]] || kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
status=0

# Starts openbox with the given bottom margin, waiting (bounded) until it runs.
start_openbox() {
  cat >"$work/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$1</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
  openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  sleep 0.5  # openbox announces itself before it has finished starting
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# The free part of the screen as openbox says it: x y width height.
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'; }

# Starts the program and waits until its frame stops changing; sets id and frame (x y width height).
start_program() {
  "$app" >"$work/app.log" 2>&1 &
  pid=$!
  id=$(timeout 60 xdotool search --sync --name 'Ertrag und Erntetermin' | head -1)
  local last=""
  frame=""
  for _ in $(seq 100); do
    sleep 0.2
    local parent
    parent=$(xwininfo -tree -id "$id" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    frame=$(xwininfo -id "$parent" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    [[ -n "$last" && "$frame" == "$last" ]] && break
    last=$frame
  done
}
# The client area's upper left on the screen.
client_origin() { xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
# Whether a frame (x y width height) lies within an area (x y width height).
within() {
  local fx fy fw fh ax ay aw ah
  read -r fx fy fw fh <<<"$1"
  read -r ax ay aw ah <<<"$2"
  ((fx >= ax && fy >= ay && fx + fw <= ax + aw && fy + fh <= ay + ah))
}
# Waits, bounded, for a window of that name other than the main one; prints its id.
await_window() { timeout 20 xdotool search --sync --name "$1" 2>/dev/null | grep -v "^$id$" | head -1; }
focus_window() {
  for _ in $(seq 100); do
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] && return 0
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.1
  done
}

# 1. The whole screen free: moved up, its size as ever.
start_openbox 0
start_program
echo "free part: $(work_area); frame (x y width height): $frame"
[[ "$frame" == "203 0 1024 768" ]] || { echo "expected the frame at 203 0 1024 768"; status=1; }
import -window root "$shots/small-screen-1366x768.png"
stop "$pid"; pid=""
stop "$wm"; wm=""

# 2. A task bar's 32 pixels below: shrunk to the free part, scrolled.
start_openbox 32
area=$(work_area)
start_program
echo "free part: $area; frame (x y width height): $frame"
within "$frame" "$area" || { echo "the frame runs off the free part"; status=1; }
import -window root "$shots/small-screen-1366x736-top.png"

# By Tab from the first field: its three controls after it, "Berechnen",
# "Abbrechen", then "Probe speichern"; Space asks for the field.
focus_window "$id"
xdotool key --delay 80 Tab Tab Tab Tab Tab
sleep 0.5
import -window root "$shots/small-screen-1366x736-tab.png"
xdotool key space
dialog=$(await_window 'Probe speichern' || true)
if [[ -z "$dialog" ]]; then
  echo "Tab and Space did not reach 'Probe speichern'"; status=1
else
  focus_window "$dialog"
  xdotool type --delay 30 "Nord"
  xdotool key Return
  sleep 0.5
  focus_window "$id"
  xdotool key Tab space   # "Felder"
  fields=$(await_window 'Felder und Proben' || true)
  if [[ -z "$fields" ]]; then
    echo "Tab and Space did not reach 'Felder'"; status=1
  else
    sleep 0.5
    import -window root "$shots/small-screen-1366x736-felder.png"
    focus_window "$fields"
    # From the search, which has the keys, to "In anderes Feld", the sample moved to a new
    # field: the window that asked is the active one again, not the main
    # window behind it.
    xdotool key --delay 80 Tab Tab Tab Tab Tab Tab space
    move=$(await_window 'In anderes Feld' || true)
    if [[ -z "$move" ]]; then
      echo "'In anderes Feld' did not ask"; status=1
    else
      focus_window "$move"
      xdotool type --delay 30 "Süd"
      xdotool key Return
      for _ in $(seq 50); do [[ "$(xdotool getactivewindow 2>/dev/null)" == "$fields" ]] && break; sleep 0.1; done
      active=$(xdotool getactivewindow 2>/dev/null || true)
      [[ "$active" == "$fields" ]] ||
        { echo "after the move the active window is $(xdotool getwindowname "$active" 2>/dev/null), not 'Felder und Proben'"; status=1; }
      import -window root "$shots/small-screen-1366x736-moved.png"
    fi
    focus_window "$fields"
    xdotool key Escape   # closes it
    for _ in $(seq 50); do xdotool search --onlyvisible --name 'Felder und Proben' >/dev/null 2>&1 || break; sleep 0.1; done
    xdotool search --onlyvisible --name 'Felder und Proben' >/dev/null 2>&1 && { echo "Esc did not close 'Felder und Proben'"; status=1; }
  fi
fi

# By the mouse: to the top with the wheel, down again, and a click at
# "Felder"'s place in the scrolled content (the strip's button at 952, 735,
# the content 32 pixels higher than the window).
read -r cx cy <<<"$(client_origin)"
xdotool mousemove $((cx + 500)) $((cy + 300))
for _ in $(seq 10); do xdotool click 4; done
sleep 0.3
for _ in $(seq 10); do xdotool click 5; done
sleep 0.5
import -window root "$shots/small-screen-1366x736-bottom.png"
xdotool mousemove $((cx + 952)) $((cy + 735 - 32)) click 1
fields=$(await_window 'Felder und Proben' || true)
[[ -n "$fields" ]] || { echo "a click at 'Felder' after scrolling did not open it"; status=1; }
cat "$work/app.log"
exit $status
