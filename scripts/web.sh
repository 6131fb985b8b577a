#!/usr/bin/env bash
# The web page: the core compiled to WebAssembly with Emscripten, and the
# static files of web/site.
#   bash scripts/web.sh build   builds the site into build-web/site/
#   bash scripts/web.sh         builds it and serves it at http://127.0.0.1:8080/ (PORT changes the port)
#   bash scripts/web.sh test    builds it, runs the core's tests as WebAssembly under node,
#                               and the browser tests in Debian's chromium
#   bash scripts/web.sh bench   builds it and measures loading in chromium (a benchmark, not a test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WEB_BUILD_DIR:-$root/build-web}
site=$build/site
mode=${1:-serve}

# Debian's Emscripten finds its JavaScript optimizer's acorn only here.
export NODE_PATH=/usr/share/nodejs
# Boost's headers without the rest of /usr/include, whose glibc headers
# would shadow Emscripten's libc.
mkdir -p "$build/boost-include"
ln -sfn /usr/include/boost "$build/boost-include/boost"

configure() {
  emcmake cmake -S "$root" -B "$build/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTALVENOR_GUI=OFF -DTALVENOR_BENCH=OFF -Dgtest_disable_pthreads=ON \
    -DTALVENOR_GTEST_SOURCE=/usr/src/googletest -DTALVENOR_BOOST_INCLUDE="$build/boost-include" >/dev/null
}

build_site() {
  configure
  cmake --build "$build/wasm" --target talvenor_web
  rm -rf "$site"
  mkdir -p "$site"
  cp -r "$root/web/site/." "$site/"
  cp "$build/wasm/web/talvenor_web.js" "$build/wasm/web/talvenor_web.wasm" "$site/"
  cp "$root/data/de.talvenor.Talvenor.svg" "$root/data/icons/talvenor-128.png" "$site/"
  # The page's own font, cut from the one the window uses (Debian's python3, not a user's).
  /usr/bin/python3 "$root/web/tools/subset_fonts.py" /usr/share/fonts/truetype/liberation2 "$site/fonts"
  # A new build gets a new offline cache: the worker's version is the files' hash.
  version=$(cat "$site"/*.js "$site"/*.wasm "$site"/*.html "$site"/*.css "$site"/*.json "$site"/fonts/* | sha256sum | cut -c1-16)
  sed -i "s/@VERSION@/$version/" "$site/sw.js"
  echo "Site built in $site"
}

case "$mode" in
  build)
    build_site
    ;;
  serve)
    build_site
    exec node "$root/web/tools/serve.mjs" "$site" "${PORT:-8080}"
    ;;
  test)
    build_site
    cmake --build "$build/wasm" --target core_tests
    echo "== the core's tests as WebAssembly, under node"
    (cd "$build/wasm/tests/core" && node --no-experimental-fetch core_tests.js)
    echo "== the page in chromium"
    (cd "$root/web" && npm ci --no-audit --no-fund --silent)
    mkdir -p "$build/screenshots"
    TALVENOR_SITE="$site" TALVENOR_SCREENSHOTS="$build/screenshots" node --test "$root/web/tests/"
    ;;
  bench)
    build_site
    (cd "$root/web" && npm ci --no-audit --no-fund --silent)
    TALVENOR_SITE="$site" node "$root/web/bench/load.mjs"
    ;;
  *)
    echo "usage: scripts/web.sh [build|serve|test|bench]" >&2
    exit 2
    ;;
esac
