#!/usr/bin/env bash
# "Felder und Proben" on a desktop with a panel along the top (openbox on
# Xvfb, 1920 x 1080, its top 32 pixels kept free): the window fits, so the
# window manager places it, within the free part, not pinned into a corner
# by a position the program set before it was shown. A screenshot goes into
# the given folder.
# usage: top_panel_openbox.sh path/to/talvenor screenshot-folder
set -euo pipefail
app=$(realpath "$1")
shots=$(realpath -m "$2")

if [[ -z "${TALVENOR_UNDER_XVFB:-}" ]]; then
  exec bash "$(dirname "$(realpath "$0")")/on_xvfb.sh" 1920x1080 env TALVENOR_UNDER_XVFB=1 bash "$(realpath "$0")" "$@"
fi

mkdir -p "$shots"
work=$(mktemp -d)
unset QT_QPA_PLATFORM
export LC_ALL=C.UTF-8 LANG=C.UTF-8 XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
wm="" pid=""
trap 'for p in "$pid" "$wm"; do [[ -z $p ]] || kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
status=0

cat >"$work/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>32</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
sleep 0.5  # openbox announces itself before it has finished starting
area=$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')

# The frame of a window (x y width height) once it stops changing.
settled_frame() {
  local last="" frame="" parent
  for _ in $(seq 100); do
    sleep 0.2
    parent=$(xwininfo -tree -id "$1" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    frame=$(xwininfo -id "$parent" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    [[ -n "$last" && "$frame" == "$last" ]] && break
    last=$frame
  done
  echo "$frame"
}
within() {
  local fx fy fw fh ax ay aw ah
  read -r fx fy fw fh <<<"$1"
  read -r ax ay aw ah <<<"$2"
  ((fx >= ax && fy >= ay && fx + fw <= ax + aw && fy + fh <= ay + ah))
}

"$app" >"$work/app.log" 2>&1 &
pid=$!
id=$(timeout 60 xdotool search --sync --name 'Ertrag und Erntetermin' | head -1)
main=$(settled_frame "$id")
echo "free part: $area; main window's frame: $main"
read -r cx cy <<<"$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')"
xdotool mousemove $((cx + 952)) $((cy + 735)) click 1   # "Felder"
fields=$(timeout 20 xdotool search --sync --name 'Felder und Proben' 2>/dev/null | grep -v "^$id$" | head -1 || true)
if [[ -z "$fields" ]]; then
  echo "'Felder' did not open 'Felder und Proben'"; status=1
else
  frame=$(settled_frame "$fields")
  echo "fields window's frame: $frame"
  import -window root "$shots/top-panel-1920x1048-felder.png"
  within "$frame" "$area" || { echo "the frame runs off the free part (under the panel)"; status=1; }
  read -r fx fy _ _ <<<"$frame"
  read -r ax ay _ _ <<<"$area"
  ((fx != ax || fy != ay)) || { echo "the frame is pinned at the free part's corner"; status=1; }
fi
cat "$work/app.log"
exit $status
