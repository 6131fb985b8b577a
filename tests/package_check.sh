#!/usr/bin/env bash
# Installs the Debian package (apt-get as root, else unpacks it), runs the
# installed program on Xvfb until its window shows, checks its files, and
# removes the package again.
# usage: tests/package_check.sh build/talvenor_<version>_amd64.deb screenshot-folder
set -euo pipefail
deb=$(realpath "$1")
shots=$(realpath -m "$2")
mkdir -p "$shots"

if [[ $(id -u) -eq 0 ]]; then
  if dpkg-query -W -f='${Status}' talvenor 2>/dev/null | grep -q "install ok installed"; then
    echo "a talvenor package is installed already: not touching it" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >/dev/null
  trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y talvenor >/dev/null' EXIT
  program=/usr/bin/talvenor
  files=$(dpkg -L talvenor)
else
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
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

# The installed program, started as a user would, up to its first frame.
export program shots
bash "$(dirname "$(realpath "$0")")/x11/on_xvfb.sh" 1280x1024 bash -c '
  unset QT_QPA_PLATFORM
  LANG=de_DE.UTF-8 "$program" >/dev/null 2>&1 &
  pid=$!
  if ! timeout 30 xdotool search --sync --onlyvisible --name "Ertrag und Erntetermin" >/dev/null; then
    echo "the installed program showed no window"; kill $pid; exit 1
  fi
  sleep 0.5
  import -window root "$shots/installed.png"
  kill $pid
'
echo "installed, started and removed: $deb"
