#!/bin/sh
# Runs a command with XDG_STATE_HOME set to an emptied folder of its own, so
# that a test of the program neither finds a session snapshot left by
# another run nor touches the real home.
# usage: fresh_state.sh folder command [argument...]
set -eu
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir"
XDG_STATE_HOME=$dir exec "$@"
