#!/usr/bin/env bash
# Start-up to the first shown frame and peak memory, Talvenor against a bare
# Qt Widgets window built beside it (same Qt, same platform), and against
# that window with one label and one entry field (text needs the fonts).
# Start-up is timed to the first frame; peak memory is taken from runs that
# stay half a second longer, so it includes the panels completed after it.
# usage: bench/startup.sh [build-folder]    (needs hyperfine and /usr/bin/time,
#        and a build configured with -DTALVENOR_BENCH=ON)
set -euo pipefail
build=$(realpath "${1:-build}")
talvenor=$build/bench/startup_talvenor
bare=$build/bench/startup_bare
text=$build/bench/startup_text

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

measure() {
  local platform=$1
  echo "== platform $platform"
  export QT_QPA_PLATFORM=$platform
  hyperfine -N --warmup 3 --runs "${RUNS:-30}" --export-json "$build/startup-$platform.json" \
    -n bare "$bare" -n text "$text" -n talvenor "$talvenor" >/dev/null
  python3 - "$build/startup-$platform.json" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
b, x, t = runs["bare"], runs["text"], runs["talvenor"]
print(f"start-up  bare {b['median']*1000:.1f} ms, with text {x['median']*1000:.1f} ms, talvenor {t['median']*1000:.1f} ms "
      f"(medians): ratio {t['median']/b['median']:.2f} to bare, {t['median']/x['median']:.2f} to text")
PY
  local bm xm tm
  bm=$(peak_kib "$bare" --settle)
  xm=$(peak_kib "$text" --settle)
  tm=$(peak_kib "$talvenor" --settle)
  python3 -c "print(f'peak RSS  bare {$bm/1024:.1f} MiB, with text {$xm/1024:.1f} MiB, talvenor {$tm/1024:.1f} MiB: '
                    f'ratio {$tm/$bm:.2f} to bare, {$tm/$xm:.2f} to text')"
}

measure offscreen
if [[ -n "${DISPLAY:-}" ]]; then
  measure xcb
fi
