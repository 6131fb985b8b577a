#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them on a scratch copy of
# their checked-in corpora.
#
#   scripts/fuzz.sh            the test command's step: each target runs a fixed
#                              number of inputs from a fixed seed, so every run
#                              gives the same verdict and the same counts
#   scripts/fuzz.sh SECONDS    open-ended fuzzing: each target for SECONDS with a
#                              random seed; an input it finds is kept in
#                              build-fuzz/findings/ to add to the corpus
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
mkdir -p "$build"
(cd "$root" && cmake --preset fuzz -B "$build") >"$build/build.log" 2>&1 || { tail -40 "$build/build.log"; exit 1; }

# Target and the number of inputs it runs in the test command: about 20 s
# each on a two-core machine, under ASan and UBSan.
declare -A runs=(
  [entry_rules]=500000
  [conversions]=250000
  [number_display]=200000
  [calculators]=80000
  [export_lines]=25000
  [extended]=40000
  [export_reader]=15000
  [snapshot_reader]=30000
  [archive_reader]=55000
  [sample_roundtrip]=2500
  [dwd_daily]=1000000
  [dwd_geography]=1000000
  [mosmix]=200000
  [weather_record]=600000
  [scale_reader]=500000
)
targets=(entry_rules conversions number_display calculators export_lines extended export_reader snapshot_reader
  archive_reader sample_roundtrip dwd_daily dwd_geography mosmix weather_record scale_reader)
cmake --build "$build" --target "${targets[@]/#/fuzz_}" >>"$build/build.log" 2>&1 || { tail -40 "$build/build.log"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=$build/findings
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  cp "$root/fuzz/corpus/$t/"* "$scratch/$t/"
  if [[ -n "$seconds" ]]; then
    limits=(-max_total_time="$seconds")
    mkdir -p "$findings"
    artifacts=$findings/$t-
  else
    limits=(-runs="${runs[$t]}" -seed=20261214)
    artifacts=$scratch/$t-
  fi
  if "$build/fuzz/fuzz_$t" "${limits[@]}" -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$scratch/$t" >"$scratch/$t.log" 2>&1; then
    executed=$(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$')
    echo "fuzz_$t: ${executed:-?} executions, no finding"
  else
    echo "fuzz_$t: FINDING"
    grep -E 'property violated|ERROR|runtime error|SUMMARY|Test unit written' "$scratch/$t.log" | head -10
    failed=1
  fi
done
exit $failed
