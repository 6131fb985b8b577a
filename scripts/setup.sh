#!/usr/bin/env bash
# Installs what building, running and testing Talvenor needs, if missing.
# Debian 12; run as root (apt-get).
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 libboost-dev
  # the records: their archive as JSON (header-only), the desktop's store
  nlohmann-json3-dev libsqlite3-dev
  # DWD's MOSMIX forecast: its KML read by expat
  libexpat1-dev
  # the weather's zips (DWD's KL files, MOSMIX's KMZ), unpacked by the desktop
  libzip-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # fonts the window is drawn with
  fonts-liberation2 fonts-dejavu-core
  # the real X server test and screenshots
  xvfb xauth xdotool imagemagick x11-utils openbox
  # Qt's own texts in German (the file dialog, the context menus)
  qt6-translations-l10n
  # the core on 64-bit ARM, run under emulation
  g++-aarch64-linux-gnu qemu-user
  # the web page: the core as WebAssembly, and a browser to test it in
  emscripten node-acorn nodejs chromium
  # the page's other two engines: Firefox (driven over WebDriver BiDi) and
  # WebKitGTK (its WebDriver and MiniBrowser, run under Xvfb)
  firefox-esr webkit2gtk-driver
  # fuzzing; the C++ style check
  clang libclang-rt-14-dev clang-format
  # desktop integration checks and start-up measurements
  desktop-file-utils appstream hyperfine time
  # the Debian package: CPack needs file and dpkg-shlibdeps; lintian checks it;
  # debootstrap makes the minimal system it is tried on
  file dpkg-dev lintian debootstrap
  # the web page's fonts, cut from Liberation Sans as WOFF2
  python3-fonttools python3-brotli
  # the season's file read back by a spreadsheet; the report's PDF read as text and pictures
  libreoffice-calc-nogui poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages and not root: run this as root, or install them: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
