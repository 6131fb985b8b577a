#!/usr/bin/env bash
# The web page: the core compiled to WebAssembly with Emscripten, and the
# static files of web/site.
#   bash scripts/web.sh build   builds the site into build-web/site/
#   bash scripts/web.sh         builds it and serves it at http://127.0.0.1:8080/ (PORT changes the port)
#   bash scripts/web.sh core    runs the core's tests as WebAssembly under node
#   bash scripts/web.sh lint    ESLint over web/
#   bash scripts/web.sh unit    the page's modules that need neither the core nor a browser,
#                               under node with jsdom (web/tests/unit/)
#   bash scripts/web.sh test    builds it, runs the core's tests as WebAssembly under node,
#                               ESLint over web/, the unit tests, and the browser tests in
#                               Debian's chromium, Firefox ESR and WebKitGTK
#   bash scripts/web.sh bench   builds it and measures loading in chromium and Lighthouse's scores,
#                               the field list with 1,000 fields and 20,000 samples,
#                               the session's writes while keys come in,
#                               and compares the wide layout with the desktop window
#                               (a benchmark, not a test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WEB_BUILD_DIR:-$root/build-web}
site=$build/site
mode=${1:-serve}

# Debian's Emscripten finds its JavaScript optimizer's acorn only here.
export NODE_PATH=/usr/share/nodejs
# Boost's and nlohmann's JSON headers without the rest of /usr/include,
# whose glibc headers would shadow Emscripten's libc.
mkdir -p "$build/boost-include"
ln -sfn /usr/include/boost "$build/boost-include/boost"
ln -sfn /usr/include/nlohmann "$build/boost-include/nlohmann"

# CMakePresets.json's "wasm" preset, in WEB_BUILD_DIR where that is set.
configure() {
  (cd "$root" && cmake --preset wasm -B "$build/wasm" -DTALVENOR_BOOST_INCLUDE="$build/boost-include" >/dev/null)
}

# The npm packages in web/package-lock.json: the page's build draws the
# window with jsdom, and the tests and benchmarks drive the browsers.
npm_packages() {
  if [[ ! -f "$root/web/node_modules/.package-lock.json" || "$root/web/package-lock.json" -nt "$root/web/node_modules/.package-lock.json" ]]; then
    (cd "$root/web" && npm ci --no-audit --no-fund --silent)
  fi
}

build_site() {
  npm_packages
  configure
  cmake --build "$build/wasm" --target talvenor_web
  rm -rf "$site"
  mkdir -p "$site"
  cp -r "$root/web/site/." "$site/"
  cp "$build/wasm/web/talvenor_web.js" "$build/wasm/web/talvenor_web.wasm" "$site/"
  # fflate (web/package.json's exact version) unpacks the weather's zips:
  # its ES module for browsers, beside its licence, one file the page imports.
  cp "$root/web/node_modules/fflate/esm/browser.js" "$site/fflate.js"
  cp "$root/web/node_modules/fflate/LICENSE" "$site/fflate-LICENSE.txt"
  cp "$root/data/de.talvenor.Talvenor.svg" "$site/"
  for icon in 192 512 maskable-512 apple-touch-180; do cp "$root/data/icons/talvenor-$icon.png" "$site/"; done
  mkdir -p "$site/screenshots"
  cp "$root/docs/web-desktop.png" "$site/screenshots/wide.png"
  cp "$root/docs/web-phone-Frischmasse-Ergebnis.png" "$site/screenshots/narrow.png"
  # The window drawn into index.html, the page's font and the service
  # worker's file list.
  node "$root/web/build/site.mjs" "$site"
  echo "Site built in $site"
}

# The engines the browser tests drive, as one line of the log: a verdict
# that differs between two machines is most often a browser's version.
# Read from the programs and the package, so that no display is needed.
browsers() {
  local chromium firefox webkit
  chromium=$(/usr/bin/chromium --version 2>/dev/null) || chromium="no /usr/bin/chromium"
  firefox=$(/usr/bin/firefox-esr --version 2>/dev/null) || firefox="no /usr/bin/firefox-esr"
  webkit=$(dpkg-query -W -f='WebKitGTK ${Version}' libwebkit2gtk-4.1-0 2>/dev/null) || webkit="no WebKitGTK (libwebkit2gtk-4.1-0)"
  echo "== browsers: $chromium; $firefox; $webkit"
}

# The core's tests as WebAssembly, under node.
core_tests() {
  configure
  cmake --build "$build/wasm" --target core_tests scale_tests
  echo "== the core's tests as WebAssembly, under node"
  (cd "$build/wasm/tests/core" && node --no-experimental-fetch core_tests.js)
  # The scale's readings, which the page's Web Serial and Web Bluetooth feed.
  (cd "$build/wasm/tests/scale" && node --no-experimental-fetch scale_tests.js)
}

lint() {
  npm_packages
  echo "== ESLint over web/ (web/eslint.config.js)"
  (cd "$root/web" && node_modules/.bin/eslint .)
}

# The page's pure modules under node, with jsdom for those that need a DOM.
# Their own folder: the browser run below takes only web/tests/*.test.mjs.
unit_tests() {
  npm_packages
  echo "== the page's modules under node (web/tests/unit/)"
  node --test --test-reporter=tap "$root/web/tests/unit/"
}

case "$mode" in
  core)
    core_tests
    ;;
  lint)
    lint
    ;;
  unit)
    unit_tests
    ;;
  build)
    build_site
    ;;
  serve)
    build_site
    exec node "$root/web/dev/serve.mjs" "$site" "${PORT:-8080}"
    ;;
  test)
    build_site
    core_tests
    lint
    unit_tests
    echo "== the page in chromium, Firefox ESR and WebKitGTK"
    browsers
    mkdir -p "$build/screenshots"
    # Each test file takes free ports of its own, so files may run side by
    # side; one at a time here, as the browsers share two cores. The page
    # against the desktop window needs the program built (scripts/build.sh,
    # or TALVENOR_APP); without it that test says so and is skipped.
    # A failure is repeated at the end, as a log's tail is often all that
    # is kept of a run.
    tap=$build/browser-tests.tap
    if ! TALVENOR_APP=${TALVENOR_APP:-$root/build/src/app/talvenor} \
      TALVENOR_SITE="$site" TALVENOR_SCREENSHOTS="$build/screenshots" \
      node --test --test-reporter=tap --test-concurrency=1 "$root"/web/tests/*.test.mjs | tee "$tap"; then
      echo "== failed browser tests"
      browsers
      awk -f "$root/scripts/tap_failures.awk" "$tap"
      exit 1
    fi
    ;;
  bench)
    build_site
    TALVENOR_SITE="$site" node "$root/web/bench/load.mjs"
    TALVENOR_SITE="$site" node "$root/web/bench/fields.mjs"
    TALVENOR_SITE="$site" node "$root/web/bench/writes.mjs"
    TALVENOR_SITE="$site" node "$root/web/bench/plan.mjs"
    # The page against the desktop window, where the program is built
    # (TALVENOR_APP names it; scripts/build.sh puts it in build/src/app/).
    app=${TALVENOR_APP:-$root/build/src/app/talvenor}
    if [[ -x "$app" ]]; then
      mkdir -p "$build/screenshots"
      TALVENOR_SITE="$site" TALVENOR_SCREENSHOTS="$build/screenshots" \
        bash "$root/tests/x11/on_xvfb.sh" 1400x1000 node "$root/web/bench/window_compare.mjs" "$app"
    else
      echo "(no $app: build the program to compare the page with its window)"
    fi
    ;;
  *)
    echo "usage: scripts/web.sh [build|serve|core|lint|unit|test|bench]" >&2
    exit 2
    ;;
esac
