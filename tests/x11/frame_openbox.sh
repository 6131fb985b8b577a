#!/usr/bin/env bash
# Starts the built program under a real window manager (openbox on Xvfb)
# and checks that the decorated window, frame included, measures 1024 x 768
# at (203, 123). Saves a screenshot into the given folder.
# usage: frame_openbox.sh path/to/talvenor screenshot-folder
set -euo pipefail
app=$(realpath "$1")
shots=$(realpath -m "$2")

if [[ -z "${TALVENOR_UNDER_XVFB:-}" ]]; then
  exec bash "$(dirname "$(realpath "$0")")/on_xvfb.sh" 1600x1000 env TALVENOR_UNDER_XVFB=1 bash "$(realpath "$0")" "$@"
fi

mkdir -p "$shots"
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "${pid:-}" "$wm" 2>/dev/null || true' EXIT
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
# openbox announces itself before it has finished starting; give it a moment.
sleep 0.5

"$app" >"$shots/openbox-app.log" 2>&1 &
pid=$!

# Wait until the window manager has framed the window and the program has
# fitted itself into the frame.
expected="203 123 1024 768"
frame=""
for _ in $(seq 300); do
  id=$(xdotool search --name 'Ertrag und Erntetermin' 2>/dev/null | head -1 || true)
  if [[ -n "$id" ]]; then
    parent=$(xwininfo -tree -id "$id" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    frame=$(xwininfo -id "$parent" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    [[ "$frame" == "$expected" ]] && break
  fi
  sleep 0.2
done
import -window root "$shots/openbox-frame.png"
echo "frame (x y width height): $frame"
[[ -n "$id" ]] && xprop -id "$id" _NET_FRAME_EXTENTS
if [[ "$frame" != "$expected" ]]; then
  echo "expected the frame at $expected"; cat "$shots/openbox-app.log"; xdotool search --name . getwindowname %@ 2>/dev/null | head; ps -p "$pid" >/dev/null && echo "program still running"; ps -p "$wm" >/dev/null && echo "openbox still running"
  exit 1
fi
