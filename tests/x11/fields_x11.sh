#!/usr/bin/env bash
# The field's view on a real X server: over a records' file with two fields
# and their dry-matter history, the fresh-mass example is saved by
# "Probe speichern" into a field named in the dialog, "Felder" shows the
# list and the chart, and "Bericht drucken" writes the report, reached by
# the keyboard alone. Screenshots of the fields' window and of the
# report's page go into the given folder.
# usage: fields_x11.sh path/to/talvenor screenshot-folder
set -euo pipefail
source "$(dirname "$(realpath "$0")")/prologue.sh"
for tool in python3 pdftotext pdftoppm; do
  command -v "$tool" >/dev/null || { echo "$tool missing (scripts/setup.sh installs it)"; exit 77; }
done

export XDG_DATA_HOME="$work/data"
db="$XDG_DATA_HOME/talvenor/felder.sqlite"
mkdir -p "$(dirname "$db")"

# The records' file as the program writes it (schema version 2): each
# sample the harvest-date panel's part showing its share, sealed with the
# part's checksum (FNV-1a, 64 bits), as the store's reader checks them.
python3 - "$db" <<'PY'
import sqlite3, sys, uuid
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE fields (id TEXT PRIMARY KEY, name TEXT NOT NULL, variety TEXT NOT NULL, sown TEXT,
  area_ha REAL, latitude REAL, longitude REAL, notes TEXT NOT NULL);
CREATE TABLE samples (id TEXT PRIMARY KEY, field_id TEXT NOT NULL REFERENCES fields(id), date TEXT NOT NULL,
  panel TEXT NOT NULL, snapshot TEXT NOT NULL, fresh_dt_ha REAL, dry_dt_ha REAL,
  grain_dt_ha REAL, ccm_dt_ha REAL, dry_matter REAL, plants INTEGER);
CREATE INDEX samples_by_field_date ON samples(field_id, date);
PRAGMA user_version=2;
""")
fields = {"Am Bach": ("LG 31.207", "2026-04-28", 12.75), "Nordschlag": ("", None, 8.4)}
ids = {}
for name, (variety, sown, area) in fields.items():
    ids[name] = str(uuid.UUID(int=len(ids) + 1, version=4))
    db.execute("INSERT INTO fields VALUES (?,?,?,?,?,NULL,NULL,'')", (ids[name], name, variety, sown, area))
samples = [("Am Bach", "2026-08-18", 27.4), ("Am Bach", "2026-08-25", 29.1), ("Am Bach", "2026-09-01", 30.6),
           ("Nordschlag", "2026-08-20", 28.0), ("Nordschlag", "2026-08-29", 31.2)]
def part(dm):
    body = ("Talvenor-Probe 1\nFormular Formular_Erntetermin\nPflanzenzahl 0\nReferenz_Nr 0\n"
            "Ertrag_Frisch 0000000000000000\nE1_frisch 0\nE1_trocken 0\nE1_leer 200\nP1_Ergebnis 00 Tage\n"
            "P1_Ergebnis2 00.00.0000\nP1_Ergebnis3 %s\n" % ("%.1f" % dm).replace(".", ","))
    h = 0xcbf29ce484222325
    for b in body.encode():
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return body + "Prüfsumme %016x\n" % h
for n, (name, date, dm) in enumerate(samples):
    db.execute("INSERT INTO samples (id, field_id, date, panel, snapshot, dry_matter) VALUES (?,?,?,?,?,?)",
               (str(uuid.UUID(int=100 + n, version=4)), ids[name], date, "Formular_Erntetermin", part(dm), dm))
db.commit()
PY
count() { python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute('SELECT count(*) FROM $1').fetchone()[0])" "$db"; }

"$app" >"$work/app.log" 2>&1 &
pid=$!
timeout 60 xdotool search --sync --name "Talvenor" >/dev/null
sleep 1

status=0
type_fresh_mass_example
click 822 735   # "Probe speichern" (strip at 752, 727)
dialog=$(timeout 60 xdotool search --sync --name "Probe speichern" | head -1)
focus_window "$dialog"
xdotool type --delay 30 "Kleine Wiese"
shot sample-dialog
xdotool key Return
for _ in $(seq 100); do [[ "$(count samples)" == 6 ]] && break; sleep 0.2; done
[[ "$(count fields)" == 3 && "$(count samples)" == 6 ]] ||
  { echo "the sample is not in the file: $(count fields) fields, $(count samples) samples"; status=1; }
shot fields-saved

click 952 735   # "Felder"
fields=$(timeout 60 xdotool search --sync --name "Felder und Proben" | head -1)
focus_window "$fields"
sleep 0.6
import -window "$fields" "$shots/felder-desktop.png"

# From the search, which has the focus: to the advisor's name, then past
# the season's, the archive's and the weather's buttons to "Bericht drucken".
xdotool key --delay 60 Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 30 "Jansen"
xdotool key --delay 60 Tab Tab Tab Tab Tab space
save=$(timeout 60 xdotool search --sync --name "Bericht drucken" | grep -v "^$fields$" | head -1)
focus_window "$save"
xdotool key ctrl+a
xdotool type --delay 20 "$work/bericht.pdf"
xdotool key Return
for _ in $(seq 150); do [[ -s bericht.pdf ]] && break; sleep 0.2; done
if [[ ! -s bericht.pdf ]]; then
  echo "no report written"; shot report-missing; status=1
else
  text=$(pdftotext -layout bericht.pdf - | tr -s ' \n' '  ')
  for want in "Erntebericht: Am Bach" "Berater: Jansen" "Erntevorhersage" "01.09.2026"; do
    [[ "$text" == *"$want"* ]] || { echo "the report lacks '$want': $text"; status=1; }
  done
  pdftoppm -png -r 80 -singlefile bericht.pdf "$shots/bericht-desktop"
fi
focus_window "$(xdotool search --name '^Talvenor' | head -1)"
quit_program || { echo "Beenden did not end the program"; status=1; }
exit $status
