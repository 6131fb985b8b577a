#!/usr/bin/env bash
# Starts the built program on a real X server (Xvfb), types the fresh-mass
# example through X events at the fields' places, calculates, exports with
# the suggested name and compares the file byte for byte. Saves a
# screenshot of every panel into the given folder.
# usage: fresh_mass_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
source "$(dirname "$(realpath "$0")")/prologue.sh"

"$app" >"$work/app.log" 2>&1 &
pid=$!

timeout 60 xdotool search --sync --name "Talvenor" >/dev/null
sleep 1
shot panel-harvest-date

type_fresh_mass_example
shot panel-fresh-mass

click 672 32    # "Datenexport" (menu frame at 608, 8)
dialog=$(window_named "Datenexport \(csv\)")
focus_window "$dialog"
shot save-dialog   # in German: the program loads Qt's translations
xdotool key Return
for _ in $(seq 300); do [[ -s D_Frisch.csv ]] && break; sleep 0.2; done

expected="$work/expected.csv"
fresh_mass_example_file >"$expected"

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
quit_program || { echo "Beenden did not end the program"; status=1; }
exit $status
