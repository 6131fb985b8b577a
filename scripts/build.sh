#!/usr/bin/env bash
# Configures and builds Talvenor through a preset of CMakePresets.json
# (PRESET, default "default") into that preset's folder, or into $BUILD_DIR.
# Further arguments go to the configure step (-DNAME=VALUE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${PRESET:-default}
cd "$root"
if [[ -n "${BUILD_DIR:-}" ]]; then
  cmake --preset "$preset" -B "$BUILD_DIR" "$@"
  cmake --build "$BUILD_DIR" -j"$(nproc)"
else
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset" -j"$(nproc)"
fi
