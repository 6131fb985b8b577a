#!/usr/bin/env bash
# Installs the Debian package (apt-get as root, else unpacks it), runs the
# installed program on Xvfb until its window shows and opens its fields'
# window (SQLite, in the program's module), checks its files, and removes
# the package again.
# usage: tests/package_check.sh build/talvenor_<version>_amd64.deb screenshot-folder
set -euo pipefail
deb=$(realpath "$1")
shots=$(realpath -m "$2")
mkdir -p "$shots"
data=$(mktemp -d)  # the installed program's records and state

if [[ $(id -u) -eq 0 ]]; then
  if dpkg-query -W -f='${Status}' talvenor 2>/dev/null | grep "install ok installed" >/dev/null; then
    echo "a talvenor package is installed already: not touching it" >&2
    rm -rf "$data"
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >/dev/null
  trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y talvenor >/dev/null; rm -rf "$data"' EXIT
  program=/usr/bin/talvenor
  files=$(dpkg -L talvenor)
else
  root=$(mktemp -d)
  trap 'rm -rf "$root" "$data"' EXIT
  dpkg-deb -x "$deb" "$root"
  program=$root/usr/bin/talvenor
  files=$(cd "$root" && find . -type f | sed 's/^\.//')
fi

for f in /usr/bin/talvenor /usr/share/applications/de.talvenor.Talvenor.desktop \
         /usr/share/icons/hicolor/scalable/apps/de.talvenor.Talvenor.svg \
         /usr/share/icons/hicolor/48x48/apps/de.talvenor.Talvenor.png \
         /usr/share/metainfo/de.talvenor.Talvenor.metainfo.xml /usr/share/doc/talvenor/copyright; do
  grep -qx "$f" <<<"$files" || { echo "not in the package: $f"; exit 1; }
done
# The records' store: SQLite in a module of the program's own, which the
# program loads at the first use of the fields and does not need at start.
module=$(grep -x '/usr/lib/[^/]*/talvenor/libtalvenor-records-sqlite\.so' <<<"$files") ||
  { echo "not in the package: /usr/lib/<multiarch>/talvenor/libtalvenor-records-sqlite.so"; exit 1; }
if [[ $(id -u) -eq 0 ]]; then installed=$module; else installed=$root$module; fi
[[ ! -x $installed ]] || { echo "$module is executable"; exit 1; }
readelf -d "$installed" | grep 'NEEDED.*libsqlite3' >/dev/null || { echo "$module does not link libsqlite3"; exit 1; }
if readelf -d "$program" | grep 'NEEDED.*libsqlite3' >/dev/null; then echo "/usr/bin/talvenor needs libsqlite3 at start"; exit 1; fi

# The installed program, started as a user would, up to its first frame;
# then "Felder", which it opens through the installed module, over records
# of its own in a scratch folder.
x11=$(dirname "$(realpath "$0")")/x11
export program shots data x11
bash "$x11/on_xvfb.sh" 1280x1024 bash -c '
  unset QT_QPA_PLATFORM
  source "$x11/window_driver.sh"
  XDG_DATA_HOME=$data XDG_STATE_HOME=$data LANG=de_DE.UTF-8 "$program" >/dev/null 2>&1 &
  pid=$!
  if ! window_named "Ertrag und Erntetermin" >/dev/null; then
    echo "the installed program showed no window"; kill $pid; exit 1
  fi
  import -window root "$shots/installed.png"
  # "Felder", again while no window of the fields stands: a click before
  # the window takes input is lost, a second one raises the open window.
  opened=
  for _ in $(seq 30); do
    click 952 735
    for _ in $(seq 20); do
      if xdotool search --onlyvisible --name "Felder und Proben" >/dev/null 2>&1; then opened=1; break 2; fi
      sleep 0.1
    done
  done
  if [[ -z $opened ]]; then
    import -window root "$shots/installed-no-fields.png"
    echo "the installed program opened no fields (its store module?)"; kill $pid; exit 1
  fi
  [[ -f $data/talvenor/felder.sqlite ]] || { echo "no records file made"; kill $pid; exit 1; }
  kill $pid
'
echo "installed, started and removed: $deb"
