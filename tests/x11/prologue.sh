# The start every X11 test shares, sourced right after `set -euo pipefail`
# with the test's own arguments (path/to/talvenor screenshot-folder):
# the test runs again on an Xvfb server of its own (on_xvfb.sh); then it is
# in a fresh work folder, removed at its end after the windows it started
# (`pid`, and `all` for several) are killed; Qt draws on that server, in
# German unless the test exports another locale; and window_driver.sh's
# steps are there. Sets app, shots, work, pid and all.
x11=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
app=$(realpath "$1")
shots=$(realpath -m "$2")
if [[ -z "${TALVENOR_UNDER_XVFB:-}" ]]; then
  exec bash "$x11/on_xvfb.sh" 1280x1024 env TALVENOR_UNDER_XVFB=1 bash "$(realpath "$0")" "$@"
fi
mkdir -p "$shots"
work=$(mktemp -d)
pid="" all=()
trap 'for p in "$pid" "${all[@]}"; do [[ -z $p ]] || kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
cd "$work"   # the save dialog opens in the current folder
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
unset QT_QPA_PLATFORM
source "$x11/window_driver.sh"
