#!/usr/bin/env bash
# Two windows of the real program on one state folder, on Xvfb, each typed
# into through X events: each window keeps a snapshot of its own. A start
# while another window runs restores nothing of it; after one is killed the
# next start restores that one's entries; a normal end of one leaves the
# other's; after both are killed, one start restores one and the next start
# the other. Entries are checked in the export of the restored window.
# usage: two_windows_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
source "$(dirname "$(realpath "$0")")/prologue.sh"

export XDG_STATE_HOME="$work/state"
state="$XDG_STATE_HOME/talvenor"
fail() { echo "$*"; ls -la "$state" 2>/dev/null || true; cat "$work/app.log"; exit 1; }

windows() { { xdotool search --onlyvisible --name "Ertrag und Erntetermin" 2>/dev/null || true; } | wc -l; }
# Starts one more window; it lies on top of the others, at the same place.
start() {
  local before
  before=$(windows)
  "$app" >>"$work/app.log" 2>&1 &
  pid=$!
  all+=("$pid")
  for _ in $(seq 300); do (($(windows) > before)) && break; sleep 0.2; done
  (($(windows) > before)) || fail "window $pid did not appear"
  sleep 1
}
# The notice of a restored session: there, then dismissed.
take_notice() {
  local notice
  notice=$(window_named '^Talvenor$') || fail "no notice: $1"
  shot "two-windows-$1"
  focus_window "$notice"
  xdotool key Return
  for _ in $(seq 150); do xdotool search --onlyvisible --name '^Talvenor$' >/dev/null 2>&1 || return 0; sleep 0.2; done
  fail "the notice stayed: $1"
}
no_notice() { sleep 1; ! xdotool search --onlyvisible --name '^Talvenor$' >/dev/null 2>&1 || fail "a notice: $1"; }
snapshots() { find "$state" -maxdepth 1 -name 'session-??????' 2>/dev/null | wc -l; }
# Types a mass into the top window's harvest-date field "Brutto frisches
# Material" and waits, bounded, until a snapshot holds it.
type_mass() {
  type_into 360 84 "$1"
  for _ in $(seq 150); do grep -qx "E1_frisch $1" "$state"/session-?????? 2>/dev/null && return 0; sleep 0.2; done
  fail "no snapshot holds $1"
}
# The top window's export shows the mass.
shows_mass() {
  rm -f D_Termin.csv
  export_as D_Termin.csv
  grep -q "^Brutto Frischmasse:;$1"$'\r'"\$" D_Termin.csv || { cat -A D_Termin.csv; fail "the window does not show $1"; }
  echo "restored: $1"
}
kill_window() { kill -9 "$1"; wait "$1" 2>/dev/null || true; }

start; first=$pid
no_notice "first start"
type_mass 1111
start; second=$pid
no_notice "a start while another window runs"
type_mass 2222
[[ $(snapshots) == 2 ]] || fail "expected a snapshot for each window"

# Kill one: the next start restores it, not the running one's.
kill_window "$first"
start; third=$pid
take_notice kill-one
shows_mass 1111
[[ $(snapshots) == 2 ]] || fail "the restoring window did not take the snapshot over"

# A normal end of one leaves the other's.
pid=$third
quit_program || fail "Beenden did not end the program"
[[ $(snapshots) == 1 ]] || fail "a normal end removed more or less than its own snapshot"
grep -qx "E1_frisch 2222" "$state"/session-?????? || fail "the running window's snapshot is gone"
kill_window "$second"
start; fourth=$pid
take_notice after-normal-end
shows_mass 2222

# Kill both: one start restores the newer, the next the other.
start; fifth=$pid
no_notice "a start while the restored window runs"
type_mass 5555
kill_window "$fourth"
kill_window "$fifth"
start
take_notice kill-both-first
shows_mass 5555
start
take_notice kill-both-second
shows_mass 2222
start
no_notice "every snapshot is taken"
shot two-windows-three-running

# The newest lies on top, where the clicks land: end them newest first.
for ((i = ${#all[@]} - 1; i >= 0; i--)); do
  p=${all[i]}
  kill -0 "$p" 2>/dev/null || continue
  pid=$p
  quit_program || fail "Beenden did not end $p"
done
leftover=$(find "$state" -mindepth 1 | wc -l)
[[ $leftover == 0 ]] || fail "files left after every window ended normally"
echo "two windows: none restored another's running entries, none lost"
