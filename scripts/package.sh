#!/usr/bin/env bash
# Builds the Debian package build/talvenor_<version>_amd64.deb with CPack and
# checks it with lintian (errors fail; the README explains the warnings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR="$build" "$root/scripts/build.sh" >/dev/null
rm -f "$build"/talvenor_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/talvenor_*_*.deb)
echo "$deb"
dpkg-deb --field "$deb"
echo "== lintian"
lintian --tag-display-limit 0 --fail-on error "$deb"
