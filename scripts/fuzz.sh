#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 20) on a scratch copy of its seed corpus.
# A longer run: scripts/fuzz.sh 3600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVENOR_FUZZ=ON -DTALVENOR_GUI=OFF -DTALVENOR_BENCH=OFF >"$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }
targets=(entry_rules conversions number_display calculators export_lines extended export_reader snapshot_reader)
cmake --build "$build" --target "${targets[@]/#/fuzz_}" >>"$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  cp "$root/fuzz/corpus/$t/"* "$scratch/$t/"
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/" \
      "$scratch/$t" >"$scratch/$t.log" 2>&1; then
    runs=$(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$')
    echo "fuzz_$t: ${runs:-?} executions, no finding"
  else
    echo "fuzz_$t: FINDING"
    grep -E 'property violated|ERROR|runtime error|SUMMARY' "$scratch/$t.log" | head -10
    failed=1
  fi
done
exit $failed
