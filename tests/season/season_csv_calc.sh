#!/usr/bin/env bash
# The season's file as LibreOffice Calc reads it (German locale, ';', and
# Windows-1252): the yields and DM shares are numbers, not texts, the names
# with their umlaut and ';' come through whole.
# usage: season_csv_calc.sh path/to/season_csv_sample
set -euo pipefail
command -v soffice >/dev/null || { echo "soffice missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" >"$work/Saison.csv"
# Separator 59 (';'), text delimiter 34 ('"'), character set 1 (Windows-1252),
# from line 1, default column types, language 1031 (German).
HOME="$work" timeout 180 soffice --headless -env:UserInstallation="file://$work/profile" \
  --infilter="CSV:59,34,1,1,,1031" --convert-to fods --outdir "$work" "$work/Saison.csv" >"$work/soffice.log" 2>&1 \
  || { cat "$work/soffice.log"; exit 1; }
sheet="$work/Saison.fods"
[[ -s $sheet ]] || { echo "no sheet written"; cat "$work/soffice.log"; exit 1; }
check() { grep -q -- "$1" "$sheet" || { echo "not in the sheet: $1"; exit 1; }; }
check 'office:value-type="float" office:value="597.3"'
check 'office:value-type="float" office:value="28.5"'
check 'office:value-type="float" office:value="14"'
check '<text:p>Süd; am Bach</text:p>'
check 'office:value-type="date" office:date-value="2026-09-02'
echo "Calc reads the season's file with its numbers as numbers"
