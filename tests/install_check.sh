#!/usr/bin/env bash
# Installs into a scratch prefix and checks that every file lands in its place.
# usage: install_check.sh BUILD_DIR MODULE   (MODULE: the records' store
#        module's path below the prefix, where the program looks for it)
set -euo pipefail
build=$1
module=$2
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
# SQLite comes with the module, loaded at the first use of the fields.
[[ -f "$prefix/$module" && ! -x "$prefix/$module" ]] || { echo "not installed, or executable: $module"; exit 1; }
readelf -d "$prefix/$module" | grep 'NEEDED.*libsqlite3' >/dev/null || { echo "$module does not link libsqlite3"; exit 1; }
if readelf -d "$prefix/bin/talvenor" | grep 'NEEDED.*libsqlite3' >/dev/null; then
  echo "bin/talvenor needs libsqlite3 at start"; exit 1
fi
if readelf -d "$prefix/$module" | grep -E 'RPATH|RUNPATH' >/dev/null; then
  echo "$module searches folders of its own for libsqlite3"; exit 1
fi
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
