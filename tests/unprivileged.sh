#!/usr/bin/env bash
# Root may write any file, so the tests of read-only files and folders skip
# themselves under root. This runs them once more as the user nobody.
# Exits 77 (skipped) where that cannot be done.
set -uo pipefail
core=$1 export_test=$2
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root or no setpriv: the tests ran unprivileged already"; exit 77
fi
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
if ! as_nobody test -x "$core" || ! as_nobody test -x "$export_test"; then
  echo "nobody cannot reach the build folder"; exit 77
fi
runtime=$(mktemp -d)
chown 65534:65534 "$runtime"
trap 'rm -rf "$runtime"' EXIT
as_nobody env HOME="$runtime" TMPDIR="$runtime" "$core" --gtest_filter='ExportFile*' || exit 1
as_nobody env HOME="$runtime" TMPDIR="$runtime" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
  "$export_test" failures || exit 1
