#!/usr/bin/env bash
# The desktop's crash restore through the real program on Xvfb: types the
# fresh-mass example, calculates, kills the program with SIGKILL, starts it
# again and checks the notice and the export, byte for byte. Then ends it
# with "Beenden", starts it once more and checks the start state.
# usage: session_restore_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
app=$(realpath "$1")
shots=$(realpath -m "$2")

if [[ -z "${TALVENOR_UNDER_XVFB:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env TALVENOR_UNDER_XVFB=1 "$0" "$@"
fi

mkdir -p "$shots"
work=$(mktemp -d)
pid=""
trap 'kill -9 "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"   # the save dialog opens in the current folder

export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 XDG_STATE_HOME="$work/state"
unset QT_QPA_PLATFORM
snapshot="$XDG_STATE_HOME/talvenor/session"

start() {
  "$app" >>"$work/app.log" 2>&1 &
  pid=$!
  timeout 20 xdotool search --sync --onlyvisible --name "Ertrag und Erntetermin" >/dev/null
  sleep 1
}
# The window stands at (203, 123) on a server without a window manager.
wx=203 wy=123
click() { xdotool mousemove "$((wx + $1))" "$((wy + $2))" click 1; sleep 0.15; }
type_into() { click "$((8 + $1 + 10))" "$((75 + $2 + 12))"; xdotool key ctrl+a; xdotool type --delay 30 "$3"; }
shot() { sleep 0.4; import -window root "$shots/$1.png"; }
fail() { echo "$*"; cat "$work/app.log"; exit 1; }
export_as() {   # clicks "Datenexport" and saves under the suggested name
  click 672 32
  local dialog
  dialog=$(timeout 20 xdotool search --sync --name "Datenexport \(csv\)" | head -1)
  sleep 0.5
  timeout 5 xdotool windowfocus --sync "$dialog" || true
  xdotool key Return
  for _ in $(seq 50); do [[ -s "$1" ]] && break; sleep 0.2; done
  [[ -s "$1" ]] || fail "no export file $1 written"
}
quit() {
  click 936 31    # "Beenden"
  for _ in $(seq 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  ! kill -0 "$pid" 2>/dev/null || fail "Beenden did not end the program"
}

start
[[ ! -e "$snapshot" ]] || fail "a snapshot exists before any entry"
click 288 32    # "Frischmasse-Ertrag"
masses=(620 580 710 655 590 630 700 615 560 645 600 680 590 625)
for i in "${!masses[@]}"; do
  row=$i; left=192
  if ((i >= 10)); then row=$((i - 10)); left=696; fi
  type_into "$left" "$((76 + 40 * row))" "${masses[$i]}"
done
type_into 248 $((76 + 40 * 2)) 85    # plant 3, tiller 1
type_into 248 $((76 + 40 * 8)) 40    # plant 9, tiller 1
type_into 296 $((76 + 40 * 8)) 35    # plant 9, tiller 2
click $((8 + 744 + 80)) $((75 + 496 + 17))   # "Berechnen"
for _ in $(seq 50); do grep -q '^P2_Ergebnis 597,3 dt/ha$' "$snapshot" 2>/dev/null && break; sleep 0.2; done
grep -q '^P2_Ergebnis 597,3 dt/ha$' "$snapshot" || fail "the snapshot does not hold the result"
shot session-before-kill
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

start
notice=$(timeout 20 xdotool search --sync --onlyvisible --name '^Talvenor$' | head -1)
shot session-restored-notice
timeout 5 xdotool windowfocus --sync "$notice" || true
xdotool key Return
for _ in $(seq 25); do xdotool search --onlyvisible --name '^Talvenor$' >/dev/null 2>&1 || break; sleep 0.2; done
shot session-restored
export_as D_Frisch.csv

expected="$work/expected.csv"
{
  printf 'Sch\xe4tzung des Frischmasse-Ertrags\r\n \r\nHauptpflanze;Nebentriebe\r\n'
  for m in "${masses[@]}"; do
    case $m in
      710) printf '710;85;0;0;0\r\n' ;;
      560) printf '560;40;35;0;0\r\n' ;;
      *) printf '%s;0;0;0;0\r\n' "$m" ;;
    esac
  done
  for _ in 1 2 3 4 5 6; do printf '0;0;0;0;0\r\n'; done
  printf ' \r\nAnzahl Pflanzen:;14\r\nFrischmasse je Hektar (dt/ha):;597,3\r\n'
} >"$expected"
cmp D_Frisch.csv "$expected" || { od -c D_Frisch.csv | head -20; fail "the restored export differs from the worked example"; }
echo "restored after SIGKILL: D_Frisch.csv identical to the worked example"

quit
[[ ! -e "$snapshot" ]] || fail "Beenden left the snapshot"

start
sleep 1
! xdotool search --onlyvisible --name '^Talvenor$' >/dev/null 2>&1 || fail "a notice after a normal end"
shot session-after-normal-end
export_as D_Termin.csv
printf 'Bestimmung des optimalen Erntetermins\r\n \r\nBrutto Frischmasse:;0\r\nBrutto Trockenmasse:;0\r\nLeergewicht der Schale:;200\r\n \r\nErntetermin:;00.00.0000\r\n' >"$work/start.csv"
cmp D_Termin.csv "$work/start.csv" || { od -c D_Termin.csv; fail "not the start state after a normal end"; }
echo "after Beenden: the start state"
quit
