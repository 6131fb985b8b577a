#!/usr/bin/env bash
# The real program on Xvfb with its state folder on a small tmpfs
# ($TALVENOR_TMPFS, from with_small_tmpfs.sh) that fills up: the red strip
# "P_Sicherung" appears below the panels at once, stays while the disk is
# full and goes by itself once there is room again. After a kill while
# saving failed, the next start still restores what was saved.
# usage: with_small_tmpfs.sh state_full_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
[[ -n "${TALVENOR_TMPFS:-}" ]] || { echo "run through with_small_tmpfs.sh"; exit 2; }
source "$(dirname "$(realpath "$0")")/prologue.sh"

export LC_ALL=C.UTF-8 LANG=C.UTF-8 XDG_STATE_HOME="$TALVENOR_TMPFS"
state="$XDG_STATE_HOME/talvenor"
fail() { echo "$*"; df "$TALVENOR_TMPFS"; ls -la "$state" 2>/dev/null || true; cat "$work/app.log"; exit 1; }

start() {
  "$app" >>"$work/app.log" 2>&1 &
  pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "Ertrag und Erntetermin" >/dev/null || fail "no window"
  sleep 1
}
type_mass() {
  type_into 360 84 "$1"
  for _ in $(seq 150); do grep -qx "E1_frisch $1" "$state"/session-?????? 2>/dev/null && return 0; sleep 0.2; done
  fail "no snapshot holds $1"
}
fill() { dd if=/dev/zero of="$TALVENOR_TMPFS/ballast" bs=4k >/dev/null 2>&1 || true; }
# The strip's place in the window (512, 727, 496 x 16) on the screen: its
# mean colour is clearly red while it shows, the window's grey otherwise.
strip_red() {
  import -window root "$work/screen.png"
  local rgb
  rgb=$(convert "$work/screen.png" -crop "496x16+$((wx + 512))+$((wy + 727))" +repage -scale '1x1!' \
    -format '%[fx:int(255*r)] %[fx:int(255*g)]' info:)
  (( ${rgb% *} - ${rgb#* } > 60 ))
}
wait_strip() {  # shown|gone what
  for _ in $(seq 100); do
    if strip_red; then [[ $1 == shown ]] && return 0; else [[ $1 == gone ]] && return 0; fi
    sleep 0.2
  done
  shot "state-full-$2"
  fail "the strip is not $1: $2"
}

start
type_mass 1111
strip_red && fail "a strip before any failure"
fill
type_into 360 84 2222
wait_strip shown "disk full"
shot state-full-strip
grep -qx "E1_frisch 1111" "$state"/session-?????? || fail "the earlier snapshot was damaged"
rm "$TALVENOR_TMPFS/ballast"
wait_strip gone "room again"   # no key pressed: the window tries again by itself
grep -qx "E1_frisch 2222" "$state"/session-?????? || fail "not written once there was room"
echo "full disk: the strip came and went"

fill
type_into 360 84 3333
wait_strip shown "full again"
kill -9 "$pid"; wait "$pid" 2>/dev/null || true
rm "$TALVENOR_TMPFS/ballast"
start
notice=$(window_named '^Talvenor$') || fail "no notice"
shot state-full-restored
focus_window "$notice"
xdotool key Return
sleep 1
rm -f D_Termin.csv
export_as D_Termin.csv
grep -q $'^Brutto Frischmasse:;2222\r$' D_Termin.csv || fail "not the last saved entries"
quit_program || fail "Beenden did not end the program"
echo "after a kill while the disk was full: the saved entries came back"
