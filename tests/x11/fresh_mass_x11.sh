#!/usr/bin/env bash
# Starts the built program on a real X server (Xvfb), types the fresh-mass
# example through X events at the fields' places, calculates, exports with
# the suggested name and compares the file byte for byte. Saves a
# screenshot of every panel into the given folder.
# usage: fresh_mass_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
app=$(realpath "$1")
shots=$(realpath -m "$2")

if [[ -z "${TALVENOR_UNDER_XVFB:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env TALVENOR_UNDER_XVFB=1 "$0" "$@"
fi

mkdir -p "$shots"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"   # the save dialog opens in the current folder

export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
unset QT_QPA_PLATFORM
"$app" >"$work/app.log" 2>&1 &
pid=$!

# The window stands at (203, 123) on a server without a window manager.
wx=203 wy=123
click() { xdotool mousemove "$((wx + $1))" "$((wy + $2))" click 1; sleep 0.15; }
# Field at (left, top) of a panel, which itself sits at (8, 75).
type_into() { click "$((8 + $1 + 10))" "$((75 + $2 + 12))"; xdotool key ctrl+a; xdotool type --delay 30 "$3"; }
shot() { sleep 0.4; import -window root "$shots/$1.png"; }

timeout 60 xdotool search --sync --name "Talvenor" >/dev/null
sleep 1
shot panel-harvest-date

click 288 32    # "Frischmasse-Ertrag" (menu frame at 200, 8)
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
shot panel-fresh-mass

click 672 32    # "Datenexport" (menu frame at 608, 8)
dialog=$(timeout 60 xdotool search --sync --name "Datenexport \(csv\)" | head -1)
# Return must reach the dialog, not the window behind it (where it would
# click "Berechnen"): wait, bounded, until the dialog holds the focus.
for _ in $(seq 300); do
  [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$dialog" ]] && break
  xdotool windowfocus "$dialog" 2>/dev/null || true
  sleep 0.1
done
shot save-dialog   # in German: the program loads Qt's translations
xdotool key Return
for _ in $(seq 300); do [[ -s D_Frisch.csv ]] && break; sleep 0.2; done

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

click 472 32    # "Trockenmasse-Ertrag"
shot panel-dry-mass
click 817 32    # "Kornertrag"
shot panel-grain

status=0
if [[ ! -f D_Frisch.csv ]]; then
  echo "no export file written"; status=1
elif ! cmp D_Frisch.csv "$expected"; then
  echo "export differs from the worked example:"; od -c D_Frisch.csv | head -20; status=1
else
  echo "D_Frisch.csv: $(stat -c %s D_Frisch.csv) bytes, identical to the worked example"
fi
click 936 31    # "Beenden"
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then echo "Beenden did not end the program"; status=1; fi
exit $status
