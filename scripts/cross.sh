#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit ARM (aarch64) with Debian's
# cross compiler and runs them under qemu-user: the digits must not depend
# on the processor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CROSS_BUILD_DIR:-$root/build-aarch64}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DTALVENOR_GUI=OFF -DTALVENOR_BENCH=OFF -DTALVENOR_GTEST_SOURCE=/usr/src/googletest
cmake --build "$build" --target core_tests -j"$(nproc)"
cd "$build"
ctest --output-on-failure -R '^core$'
