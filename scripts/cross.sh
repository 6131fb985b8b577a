#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit ARM (aarch64) with Debian's
# cross compiler and runs them under qemu-user: the digits must not depend
# on the processor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CROSS_BUILD_DIR:-$root/build-aarch64}
(cd "$root" && cmake --preset cross-aarch64 -B "$build")
cmake --build "$build" --target core_tests -j"$(nproc)"
cd "$build"
ctest --output-on-failure -R '^core$'
