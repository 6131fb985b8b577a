#!/usr/bin/env bash
# A click that gives a field the focus selects its text, wherever it lands:
# the fresh-mass example typed through X events with clicks at the left
# edge, the centre and the right of each field and no select-all key, the
# row spacing typed over its "0,75", then the export compared byte for byte.
# The same for the dry-matter box, whose fields have no entry rule.
# usage: click_typing_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
source "$(dirname "$(realpath "$0")")/prologue.sh"

"$app" >"$work/app.log" 2>&1 &
pid=$!

timeout 60 xdotool search --sync --name "Talvenor" >/dev/null
sleep 1

# Field at (left, top) of the panel, w px wide: a click at 2 px from its left
# edge, at its centre or 2 px from its right edge, then the digits.
spots=(2 50 98)
n=0
click_and_type() {
  local left=$1 top=$2 width=$3 text=$4 at
  at=$(( 2 + (width - 4) * ${spots[$((n % 3))]} / 100 ))
  n=$((n + 1))
  click "$((8 + left + at))" "$((75 + top + 12))"
  xdotool type --delay 30 "$text"
}

click 288 32    # "Frischmasse-Ertrag"
for i in "${!fresh_mass_masses[@]}"; do
  row=$i; left=192
  if ((i >= 10)); then row=$((i - 10)); left=696; fi
  click_and_type "$left" "$((76 + 40 * row))" 43 "${fresh_mass_masses[$i]}"
done
click_and_type 248 $((76 + 40 * 2)) 43 85
click_and_type 248 $((76 + 40 * 8)) 43 40
click_and_type 296 $((76 + 40 * 8)) 43 35
click_and_type 288 494 43 "0,75"
click $((8 + 744 + 80)) $((75 + 496 + 17))   # "Berechnen"
shot click-typing
export_as D_Frisch.csv

status=0
fresh_mass_example_file >"$work/expected.csv"
if [[ ! -f D_Frisch.csv ]]; then
  echo "no export file written"; status=1
elif ! cmp D_Frisch.csv "$work/expected.csv"; then
  echo "the weights typed after a click are not the weights in the file:"
  diff <(tr -d '\r' <D_Frisch.csv) <(tr -d '\r' <"$work/expected.csv") || true
  status=1
else
  echo "clicks at the left edge, centre and right: every weight as typed ($n fields)"
fi

click 472 32    # "Trockenmasse-Ertrag"
click_and_type $((24 + 192)) $((18 + 58)) 35 1000
click_and_type $((24 + 232)) $((18 + 58)) 35 300
click $((8 + 24 + 805 + 62)) $((75 + 18 + 374 + 15))   # the reference plant's "Berechnen"
# Each field three times, the click that focuses it at another spot each time.
fields=("336 464 60 650" "336 498 60 330" "640 495 96 180")
for pass in 0 1 2; do
  for i in 0 1 2; do
    read -r left top width text <<<"${fields[$i]}"
    n=$((pass + i))
    click_and_type "$left" "$top" "$width" "$text"
  done
done
shot click-typing-dry-matter
export_as D_Trocken.csv
for line in "Brutto Frischmasse:;650" "Brutto Trockenmasse:;330" "Leergewicht der Schale:;180"; do
  if ! tr -d '\r' <D_Trocken.csv | grep -qx "$line"; then
    echo "dry-matter box: no line '$line' in the export:"; tr -d '\r' <D_Trocken.csv | tail -5; status=1
  fi
done
quit_program || { echo "Beenden did not end the program"; status=1; }
exit $status
