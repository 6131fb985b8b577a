#!/usr/bin/env bash
# Runs a command on an Xvfb server of its own, with DISPLAY set to it, and
# ends the server with the command. The server picks a free display itself
# (-displayfd) and says which once it accepts clients, so runs side by side
# never start on the same display (xvfb-run -a guesses one and can race).
# -noreset: by default the server resets when its last client leaves, and a
# program that connects during the reset is refused ("could not connect to
# display"), as when a test's xdotool search ends just before the start.
# usage: on_xvfb.sh WIDTHxHEIGHT command [argument...]
set -uo pipefail
size=$1
shift
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
stop() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"; }
for _ in $(seq 300); do
  [[ -s "$dir/display" ]] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -s "$dir/display" ]]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  stop
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
# The command runs as a child, so that a TERM for this script (a test's
# driver ending) reaches it and the server both.
"$@" &
child=$!
trap 'kill "$child" 2>/dev/null; stop; exit 143' TERM INT HUP
wait "$child"
rc=$?
stop
exit "$rc"
