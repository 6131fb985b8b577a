#!/usr/bin/env bash
# The desktop's crash restore through the real program on Xvfb: types the
# fresh-mass example, calculates, kills the program with SIGKILL, starts it
# again and checks the notice and the export, byte for byte. Then ends it
# with "Beenden", starts it once more and checks the start state.
# usage: session_restore_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
source "$(dirname "$(realpath "$0")")/prologue.sh"

export XDG_STATE_HOME="$work/state"
# Each window keeps its snapshot as session-XXXXXX in the state folder.
state="$XDG_STATE_HOME/talvenor"
snapshots() { find "$state" -maxdepth 1 -name 'session-??????' 2>/dev/null; }

start() {
  "$app" >>"$work/app.log" 2>&1 &
  pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "Ertrag und Erntetermin" >/dev/null
  sleep 1
}
fail() { echo "$*"; cat "$work/app.log"; exit 1; }
quit() { quit_program || fail "Beenden did not end the program"; }

start
[[ -z "$(snapshots)" ]] || fail "a snapshot exists before any entry"
type_fresh_mass_example
for _ in $(seq 150); do grep -qs '^P2_Ergebnis 597,3 dt/ha$' $(snapshots) /dev/null && break; sleep 0.2; done
grep -qs '^P2_Ergebnis 597,3 dt/ha$' $(snapshots) /dev/null || fail "the snapshot does not hold the result"
shot session-before-kill
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

start
notice=$(window_named '^Talvenor$')
shot session-restored-notice
focus_window "$notice"
xdotool key Return
for _ in $(seq 150); do xdotool search --onlyvisible --name '^Talvenor$' >/dev/null 2>&1 || break; sleep 0.2; done
shot session-restored
export_as D_Frisch.csv
[[ -s D_Frisch.csv ]] || fail "no export file D_Frisch.csv written"

expected="$work/expected.csv"
fresh_mass_example_file >"$expected"
cmp D_Frisch.csv "$expected" || { od -c D_Frisch.csv | head -20; fail "the restored export differs from the worked example"; }
echo "restored after SIGKILL: D_Frisch.csv identical to the worked example"

quit
[[ -z "$(find "$state" -mindepth 1)" ]] || fail "Beenden left the snapshot"

start
sleep 1
! xdotool search --onlyvisible --name '^Talvenor$' >/dev/null 2>&1 || fail "a notice after a normal end"
shot session-after-normal-end
export_as D_Termin.csv
[[ -s D_Termin.csv ]] || fail "no export file D_Termin.csv written"
printf 'Bestimmung des optimalen Erntetermins\r\n \r\nBrutto Frischmasse:;0\r\nBrutto Trockenmasse:;0\r\nLeergewicht der Schale:;200\r\n \r\nErntetermin:;00.00.0000\r\n' >"$work/start.csv"
cmp D_Termin.csv "$work/start.csv" || { od -c D_Termin.csv; fail "not the start state after a normal end"; }
echo "after Beenden: the start state"
quit
