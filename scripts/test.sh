#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the core and window
# tests, the same core tests under AddressSanitizer and UBSan, the core
# cross-built for aarch64, the web page (the core as WebAssembly under node,
# the page in chromium), the fuzzers on a fixed count of seeded inputs, the differential
# test against the x87, the program itself under a real X server, and the
# Debian package installed, started and removed again, then installed on a
# minimal Debian 12 and compared there with the build tree's window.
#
#   bash scripts/test.sh         everything, as CI runs it (25-35 minutes)
#   bash scripts/test.sh quick   the inner loop: the style (clang-format's check,
#                                ESLint over web/), builds what changed and runs the
#                                tests labelled fast (the core, the window tests
#                                without the soak), the page's pure modules under
#                                node and the core as WebAssembly; no installing
#                                beyond web/'s npm packages, a warm build takes
#                                under two minutes
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logs=${LOG_DIR:-$root/build-logs}
mkdir -p "$logs"

# The C++ sources as .clang-format has them.
clang_format_check() {
  (cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror) || {
    echo "Some C++ files are not formatted: git ls-files '*.cpp' '*.h' | xargs clang-format -i"; exit 1; }
}

if [[ ${1:-} == quick ]]; then
  export XDG_STATE_HOME="$logs/state-quick"
  rm -rf "$XDG_STATE_HOME"
  cd "$root"
  echo "== style: clang-format (.clang-format) and ESLint (web/eslint.config.js)"
  clang_format_check
  "$root/scripts/web.sh" lint >"$logs/lint-quick.log" 2>&1 || { tail -60 "$logs/lint-quick.log"; exit 1; }
  "$root/scripts/build.sh" -DTALVENOR_WERROR=ON >"$logs/build-quick.log" 2>&1 || { tail -60 "$logs/build-quick.log"; exit 1; }
  ctest --preset fast
  "$root/scripts/web.sh" unit >"$logs/unit-quick.log" 2>&1 || { tail -80 "$logs/unit-quick.log"; exit 1; }
  grep -E '^# (pass|fail)' "$logs/unit-quick.log"
  if command -v emcc >/dev/null; then
    "$root/scripts/web.sh" core >"$logs/web-core.log" 2>&1 || { tail -60 "$logs/web-core.log"; exit 1; }
    grep -E '^\[  PASSED  \]' "$logs/web-core.log"
  fi
  exit 0
fi
"$root/scripts/setup.sh"
# The program keeps a session snapshot for a start after a crash: the tests'
# runs keep theirs here, never in the real home.
export XDG_STATE_HOME="$logs/state"
rm -rf "$XDG_STATE_HOME"

step() { printf '\n== %s\n' "$*"; }

step "style: clang-format (.clang-format) over the C++ sources"
clang_format_check

step "build"
"$root/scripts/build.sh" -DTALVENOR_WERROR=ON >"$logs/build.log" 2>&1 || { tail -60 "$logs/build.log"; exit 1; }

step "build with AddressSanitizer and UndefinedBehaviorSanitizer"
PRESET=sanitize "$root/scripts/build.sh" -DTALVENOR_WERROR=ON >"$logs/build-sanitize.log" 2>&1 || { tail -60 "$logs/build-sanitize.log"; exit 1; }

step "sanitized tests"
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j2 -E 'xvfb') || exit 1

step "the core cross-built for aarch64, under qemu-user"
"$root/scripts/cross.sh" >"$logs/cross.log" 2>&1 || { tail -60 "$logs/cross.log"; exit 1; }
grep -E 'tests passed|tests failed' "$logs/cross.log"

step "the web page: the core's tests as WebAssembly under node, the page in chromium, Firefox ESR and WebKitGTK"
"$root/scripts/web.sh" test >"$logs/web.log" 2>&1 || {
  if grep -q '^== failed browser tests' "$logs/web.log"; then
    sed -n '/^== failed browser tests/,$p' "$logs/web.log" | head -400 || true
  else
    tail -80 "$logs/web.log"
  fi
  exit 1
}
grep -E '^\[  PASSED  \]|^== browsers: |^# (pass|fail)' "$logs/web.log"

step "fuzzers (a fixed number of inputs from a fixed seed each)"
"$root/scripts/fuzz.sh"

step "tests (core, window, soak, the program under Xvfb)"
cd "$root/build"
ctest --output-on-failure -j2

step "the Debian package: build, lintian, install, start, remove"
cd "$root"
BUILD_DIR="$root/build" "$root/scripts/package.sh" >"$logs/package.log" 2>&1 || { cat "$logs/package.log"; exit 1; }
sed -n '/== lintian/,$p' "$logs/package.log"
deb=$(ls "$root"/build/talvenor_*_*.deb)
bash "$root/tests/package_check.sh" "$deb" "$root/build/screenshots"

step "the Debian package on a minimal Debian 12 (debootstrap minbase), without recommends"
bash "$root/tests/package_minimal.sh" "$deb" "$root/build"
