#!/usr/bin/env bash
# The real program on Xvfb where the files it opens are not what they seem:
# a FIFO at the session's place, given to reopen on the command line, and
# chosen as the export's target must each bring a message within a bounded
# wait, never a hung window; a link at a snapshot's place is never written
# through; the temporary files of a killed write are removed at start,
# and not the one a running writer holds.
# usage: files_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
source "$(dirname "$(realpath "$0")")/prologue.sh"

export LC_ALL=C.UTF-8 LANG=C.UTF-8 XDG_STATE_HOME="$work/state"
state="$XDG_STATE_HOME/talvenor"
mkdir -p "$state"
fail() { echo "$*"; ls -la "$state" 2>/dev/null || true; cat "$work/app.log"; exit 1; }

start() {
  "$app" "$@" >>"$work/app.log" 2>&1 &
  pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "Ertrag und Erntetermin" >/dev/null || fail "no window"
  sleep 1
}
# A box ("Talvenor") within a bounded wait: a program that hangs on a file
# shows none. Dismissed with Return.
box() {
  local id
  id=$(window_named '^Talvenor$') || fail "no message: $1 (hung?)"
  shot "files-$1"
  focus_window "$id"
  xdotool key Return
  for _ in $(seq 150); do xdotool search --onlyvisible --name '^Talvenor$' >/dev/null 2>&1 || return 0; sleep 0.2; done
  fail "the message stayed: $1"
}
type_mass() {
  type_into 360 84 "$1"
  for _ in $(seq 150); do grep -qx "E1_frisch $1" "$state"/session-?????? 2>/dev/null && return 0; sleep 0.2; done
  fail "no snapshot holds $1"
}
quit() { quit_program || fail "Beenden did not end the program: $1"; }

# A FIFO at the session's place; temporary files of a killed write and of
# a writer that still runs (flock holds its lock, as the writer does).
mkfifo "$state/session"
echo "left by a kill" >"$state/.talvenor-export-Ab12Cd"
echo "being written" >"$state/.talvenor-export-Ef34Gh"
flock --no-fork -x "$state/.talvenor-export-Ef34Gh" sleep 600 >/dev/null 2>&1 &
holder=$!
all+=("$holder")
sleep 0.5
start
box session-fifo
[[ -p "$state/session.bad" && ! -e "$state/session" ]] || fail "the FIFO was not moved aside"
[[ ! -e "$state/.talvenor-export-Ab12Cd" ]] || fail "the killed write's temporary file is still there"
[[ -e "$state/.talvenor-export-Ef34Gh" ]] || fail "a running writer's temporary file was removed"
kill "$holder"; wait "$holder" 2>/dev/null || true; holder=""
type_mass 1111
echo "a FIFO at the session's place: a notice, no hang"

# A link put in place of the window's own snapshot: replaced, not followed.
echo keep >"$work/target"
snapshot=$(ls "$state"/session-??????)
ln -sf "$work/target" "$snapshot"
type_mass 2222
[[ ! -L "$snapshot" && $(cat "$work/target") == keep ]] || fail "the snapshot was written through a link"
quit "after the link"
# A link at the session's place of an earlier version: moved aside unread.
ln -s "$work/target" "$state/session"
start
box session-link
[[ -L "$state/session.bad" && ! -e "$state/session" && $(cat "$work/target") == keep ]] ||
  fail "the link at the session's place was followed"
quit "after the link at the session's place"
echo "links: never written through"

# A FIFO given to reopen on the command line.
mkfifo "$work/D_Frisch.csv"
start "$work/D_Frisch.csv"
box reopen-fifo
quit "after reopening a FIFO"
echo "a FIFO to reopen: a message, no hang"

# A FIFO as the export's target (chosen in the save dialog, replaced
# without asking like any existing file).
mkfifo "$work/D_Termin.csv"
start
click 672 32
dialog=$(window_named "Datenexport \(csv\)") || fail "no save dialog"
focus_window "$dialog"
xdotool key Return
box export-fifo
[[ -p "$work/D_Termin.csv" ]] || fail "the FIFO was replaced"
quit "after exporting onto a FIFO"
echo "a FIFO as the export's target: a message, no hang"
