#!/usr/bin/env bash
# Installs what is missing, builds and starts Talvenor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >"$root/build.log" 2>&1 || { tail -40 "$root/build.log"; exit 1; }
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Talvenor ist gebaut (build/src/app/talvenor), aber es gibt keine Anzeige: DISPLAY ist nicht gesetzt." >&2
  echo "Talvenor is built (build/src/app/talvenor), but there is no display: DISPLAY is not set." >&2
  echo "Try: bash tests/x11/on_xvfb.sh 1280x1024 build/src/app/talvenor" >&2
  exit 1
fi
exec "${BUILD_DIR:-$root/build}/src/app/talvenor"
