#!/usr/bin/env bash
# Runs a command with a small tmpfs of its own, mounted in a mount namespace
# of its own (so nothing outside sees it, and it goes with the command), its
# folder in TALVENOR_TMPFS. A full or read-only file system is real there,
# also for root, whom no permission stops.
# Exits 77 (skipped) where no tmpfs can be mounted: not root, no unshare, or
# a container that forbids it.
# usage: with_small_tmpfs.sh command [argument...]
set -uo pipefail
if [[ -z "${TALVENOR_IN_MOUNT_NAMESPACE:-}" ]]; then
  if [[ $(id -u) -ne 0 ]]; then echo "not root: cannot mount a tmpfs, skipped"; exit 77; fi
  if ! command -v unshare >/dev/null || ! unshare -m true 2>/dev/null; then
    echo "no mount namespace here (unshare -m refused): skipped"; exit 77
  fi
  exec unshare -m --propagation private env TALVENOR_IN_MOUNT_NAMESPACE=1 bash "$0" "$@"
fi
dir=$(mktemp -d)
if ! mount -t tmpfs -o size=256k,mode=0700 talvenor-test "$dir"; then
  echo "cannot mount a tmpfs here: skipped"; rmdir "$dir"; exit 77
fi
TALVENOR_TMPFS=$dir "$@"
rc=$?
umount "$dir" && rmdir "$dir"
exit "$rc"
