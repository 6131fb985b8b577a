# Sourced by the X server tests: drives the program's window through real X
# events at the places of its controls, with bounded waits only.
# The window stands at (203, 123) on a server without a window manager.
wx=203 wy=123
click() { xdotool mousemove "$((wx + $1))" "$((wy + $2))" click 1; sleep 0.15; }
# Field at (left, top) of a panel, which itself sits at (8, 75).
type_into() { click "$((8 + $1 + 10))" "$((75 + $2 + 12))"; xdotool key ctrl+a; xdotool type --delay 30 "$3"; }
shot() { sleep 0.4; import -window root "$shots/$1.png"; }

# A key must reach the named window, not the one behind it (where Return
# would click "Berechnen"): wait, bounded, until it holds the focus.
focus_window() {
  for _ in $(seq 300); do
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] && return 0
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.1
  done
}

# The id of a shown window whose name matches, within 60 s. xdotool's
# search ends at once, failing, where a window it walks past is destroyed
# meanwhile (X's BadWindow), as Qt's windows are around a closing dialog on
# a loaded machine; --sync does not search again then. Each try here takes
# only a window that is shown and still there, and a failed try is tried
# again.
window_named() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && xdotool getwindowname "$id" >/dev/null 2>&1 && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Clicks "Datenexport", saves under the suggested name and waits for the file.
export_as() {
  click 672 32
  local dialog
  dialog=$(window_named "Datenexport \(csv\)")
  focus_window "$dialog"
  xdotool key Return
  for _ in $(seq 300); do [[ -s "$1" ]] && break; sleep 0.2; done
}

# The fresh-mass example: 14 main plants and three tillers, then "Berechnen".
fresh_mass_masses=(620 580 710 655 590 630 700 615 560 645 600 680 590 625)
type_fresh_mass_example() {
  click 288 32    # "Frischmasse-Ertrag" (menu frame at 200, 8)
  local i row left
  for i in "${!fresh_mass_masses[@]}"; do
    row=$i; left=192
    if ((i >= 10)); then row=$((i - 10)); left=696; fi
    type_into "$left" "$((76 + 40 * row))" "${fresh_mass_masses[$i]}"
  done
  type_into 248 $((76 + 40 * 2)) 85    # plant 3, tiller 1
  type_into 248 $((76 + 40 * 8)) 40    # plant 9, tiller 1
  type_into 296 $((76 + 40 * 8)) 35    # plant 9, tiller 2
  click $((8 + 744 + 80)) $((75 + 496 + 17))   # "Berechnen"
}

# The example's export, as the desktop writes it.
fresh_mass_example_file() {
  local m
  printf 'Sch\xe4tzung des Frischmasse-Ertrags\r\n \r\nHauptpflanze;Nebentriebe\r\n'
  for m in "${fresh_mass_masses[@]}"; do
    case $m in
      710) printf '710;85;0;0;0\r\n' ;;
      560) printf '560;40;35;0;0\r\n' ;;
      *) printf '%s;0;0;0;0\r\n' "$m" ;;
    esac
  done
  for _ in 1 2 3 4 5 6; do printf '0;0;0;0;0\r\n'; done
  printf ' \r\nAnzahl Pflanzen:;14\r\nFrischmasse je Hektar (dt/ha):;597,3\r\n'
}

# Clicks "Beenden" and waits, bounded, for the program to end; 1 if it runs on.
quit_program() {
  click 936 31
  for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.2; done
  return 1
}
