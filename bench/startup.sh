#!/usr/bin/env bash
# Start-up to the first shown frame and peak memory, Talvenor against a bare
# Qt Widgets window built beside it (same Qt, same platform).
# Start-up is timed to the first frame; peak memory is taken from runs that
# stay half a second longer, so it includes the panels completed after it.
# usage: bench/startup.sh [build-folder]    (needs hyperfine and /usr/bin/time)
set -euo pipefail
build=$(realpath "${1:-build}")
talvenor=$build/bench/startup_talvenor
bare=$build/bench/startup_bare

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

measure() {
  local platform=$1
  echo "== platform $platform"
  export QT_QPA_PLATFORM=$platform
  hyperfine -N --warmup 3 --runs "${RUNS:-30}" --export-json "$build/startup-$platform.json" \
    -n bare "$bare" -n talvenor "$talvenor" >/dev/null
  python3 - "$build/startup-$platform.json" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
b, t = runs["bare"], runs["talvenor"]
print(f"start-up  bare {b['median']*1000:.1f} ms, talvenor {t['median']*1000:.1f} ms (medians): ratio {t['median']/b['median']:.2f}")
PY
  local bm tm
  bm=$(QT_QPA_PLATFORM=$platform peak_kib "$bare" --settle)
  tm=$(QT_QPA_PLATFORM=$platform peak_kib "$talvenor" --settle)
  python3 -c "print(f'peak RSS  bare {$bm/1024:.1f} MiB, talvenor {$tm/1024:.1f} MiB: ratio {$tm/$bm:.2f}')"
}

measure offscreen
if [[ -n "${DISPLAY:-}" ]]; then
  measure xcb
fi
