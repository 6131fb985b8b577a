#!/usr/bin/env bash
# Installs into a scratch prefix and checks that every file lands in its place.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/talvenor \
         share/applications/de.talvenor.Talvenor.desktop \
         share/icons/hicolor/scalable/apps/de.talvenor.Talvenor.svg \
         share/icons/hicolor/48x48/apps/de.talvenor.Talvenor.png \
         share/metainfo/de.talvenor.Talvenor.metainfo.xml; do
  [[ -f "$prefix/$f" ]] || { echo "not installed: $f"; exit 1; }
done
[[ -x "$prefix/bin/talvenor" ]] || { echo "bin/talvenor is not executable"; exit 1; }
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
