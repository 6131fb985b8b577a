#!/usr/bin/env bash
# The Debian package on a bare Debian 12 (debootstrap --variant=minbase),
# installed with --no-install-recommends as on a new user's machine: it has
# to bring everything it needs. The installed program runs in a chroot on an
# X server of this machine; its window must equal the build tree's program's
# on the same server, it must reopen an export given on its command line, and
# its manual page, desktop entry and icons must be in place.
#
# usage: tests/package_minimal.sh build/talvenor_<version>_amd64.deb BUILD_DIR
#
# Needs root (debootstrap, chroot, mounts) and the Debian registry of
# /etc/apt/sources.list.d. The bare system is kept as BUILD_DIR/minimal-bookworm.tar
# and apt's lists and downloads in BUILD_DIR/minimal-apt, so later runs neither
# bootstrap nor download again; delete them to start from nothing.
set -euo pipefail
deb=$(realpath "$1")
build=$(realpath "$2")
program=$build/src/app/talvenor
shots=$build/screenshots
suite=bookworm
tarball=$build/minimal-$suite.tar
apt_cache=$build/minimal-apt
work=$build/minimal
root=$work/root
# 0.1 % of the 1280 × 1024 screen
limit=1310

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: the minimal-system test needs root (debootstrap, chroot, mounts)"
  exit 0
fi
[[ -x $program ]] || { echo "no build tree program: $program" >&2; exit 1; }
mkdir -p "$shots" "$apt_cache/archives/partial" "$apt_cache/lists/partial"

seconds() { date +%s.%N; }
took() { awk -v what="$1" -v from="$2" -v to="$(seconds)" 'BEGIN { printf "%s: %.1f s\n", what, to - from }'; }
started=$(seconds)

# Everything mounted on $root and below it, deepest first; with "below",
# what is mounted inside the system but not the system's own tmpfs.
mounts() {
  awk -v r="$root" -v below="${1:-}" '(!below && $2 == r) || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}
unmount_all() {
  local m
  for m in $(mounts "$@"); do umount "$m" 2>/dev/null || umount -l "$m"; done
  # Never delete through a mount: it would delete the host's files.
  [[ -z $(mounts "$@") ]]
}
xvfb=
app=
cleanup() {
  local status=$?
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  if unmount_all; then
    rm -rf --one-file-system "$work"
  else
    echo "still mounted below $root, not deleted: $(mounts)" >&2
    status=1
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A previous run that was killed may have left its system behind.
unmount_all || { echo "cannot unmount below $root: $(mounts)" >&2; exit 1; }
rm -rf --one-file-system "$work"
mkdir -p "$root"
# The system lives in memory: quick to unpack and install into, and gone
# with one unmount.
mount -t tmpfs -o size=2g,mode=0755 talvenor-minimal "$root"

mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
mirror=${mirror:-http://deb.debian.org/debian}
t=$(seconds)
if [[ -f $tarball ]]; then
  tar -C "$root" -xf "$tarball"
  took "the minimal system from $(basename "$tarball")" "$t"
else
  debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$build/minimal-debootstrap.log" 2>&1 \
    || { tail -20 "$build/minimal-debootstrap.log"; exit 1; }
  took "debootstrap --variant=minbase $suite" "$t"
  unmount_all below
  tar -C "$root" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
fi

# The same suites as this machine (updates and security too), so that the
# versions the package's dependencies name are there.
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  rm -f "$root/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount -t tmpfs tmpfs "$root/dev/shm"
mount --bind "$apt_cache/archives" "$root/var/cache/apt/archives"
mount --bind "$apt_cache/lists" "$root/var/lib/apt/lists"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

t=$(seconds)
in_root apt-get update >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
took "apt-get update" "$t"
t=$(seconds)
before=$(in_root dpkg-query -W -f '${Package}\n' | sort)
cp "$deb" "$root/tmp/"
in_root apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; exit 1; }
took "apt-get install --no-install-recommends" "$t"
added=$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f '${Package}\n' | sort))
echo "the package brought $(wc -l <<<"$added") packages: $(tr '\n' ' ' <<<"$added")" >"$shots/minimal-packages.txt"

# Every library the program and Qt's X11 platform plugin load is there.
# The records' store module too, loaded at the first use of the fields.
for binary in /usr/bin/talvenor /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so \
              /usr/lib/x86_64-linux-gnu/talvenor/libtalvenor-records-sqlite.so; do
  [[ -e $root$binary ]] || { echo "missing: $binary"; exit 1; }
  if in_root ldd "$binary" | grep 'not found'; then echo "unresolved libraries of $binary"; exit 1; fi
done

# Qt's German texts for the dialogs, the desktop entry and the icons.
[[ -s $root/usr/share/qt6/translations/qtbase_de.qm ]] || { echo "no German texts for Qt's dialogs"; exit 1; }
desktop=/usr/share/applications/de.talvenor.Talvenor.desktop
desktop-file-validate "$root$desktop"
[[ $(in_root sh -c "command -v $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root$desktop")") == /usr/bin/talvenor ]] \
  || { echo "the desktop entry's command is not /usr/bin/talvenor"; exit 1; }
grep -qx 'MimeType=text/csv;' "$root$desktop" || { echo "the desktop entry does not take CSV files"; exit 1; }
icon=$(sed -n 's/^Icon=//p' "$root$desktop")
for f in scalable/apps/$icon.svg 16x16/apps/$icon.png 48x48/apps/$icon.png 128x128/apps/$icon.png; do
  [[ -s $root/usr/share/icons/hicolor/$f ]] || { echo "no icon $f"; exit 1; }
done

# The window on an X server of this machine, reached through its socket.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -nolisten unix-abstract -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for ((i = 0; i < 100; ++i)); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
display=:$(head -1 "$work/display")
[[ $display != : ]] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=$display

# An export of the fresh-mass panel, as "Datenexport" writes it.
{
  printf 'Sch\xe4tzung des Frischmasse-Ertrags\r\n \r\nHauptpflanze;Nebentriebe\r\n'
  for mass in 620 580 710 655 590 630 700 615 560 645 600 680 590 625; do
    case $mass in 710) printf '%s;85;0;0;0\r\n' $mass ;; 560) printf '%s;40;35;0;0\r\n' $mass ;; *) printf '%s;0;0;0;0\r\n' $mass ;; esac
  done
  for i in 1 2 3 4 5 6; do printf '0;0;0;0;0\r\n'; done
  printf ' \r\nAnzahl Pflanzen:;14\r\nFrischmasse je Hektar (dt/ha):;597,3\r\n'
} >"$root/tmp/D_Frisch.csv"
mkdir -p "$work/home"

# Starts a program, waits for its window and for the screen to hold still
# (two screenshots alike), keeps that screenshot and ends the program.
show() {
  local name=$1; shift
  "$@" >"$work/$name.log" 2>&1 &
  app=$!
  if ! timeout 30 xdotool search --sync --onlyvisible --name "Ertrag und Erntetermin" >/dev/null 2>&1; then
    echo "$name: no window"; cat "$work/$name.log"; exit 1
  fi
  # PPM: pixels only, no time stamps to tell two alike screenshots apart.
  import -window root "$work/$name.a.ppm"
  local i
  for ((i = 0; i < 50; ++i)); do
    import -window root "$work/$name.b.ppm"
    cmp -s "$work/$name.a.ppm" "$work/$name.b.ppm" && break
    mv "$work/$name.b.ppm" "$work/$name.a.ppm"
  done
  ((i < 50)) || { echo "$name: the screen did not settle"; exit 1; }
  convert "$work/$name.a.ppm" "$shots/minimal-$name.png"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
  # Wait until its window is gone, so the next screenshot cannot hold it.
  for ((i = 0; i < 100; ++i)); do
    xdotool search --onlyvisible --name "Ertrag und Erntetermin" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "$name: the window stayed"; exit 1
}
differing() { compare -metric AE "$shots/minimal-$1.png" "$shots/minimal-$2.png" null: 2>&1 || true; }
# The same clean environment for both: a German user without any settings.
user_env=(env -i DISPLAY="$DISPLAY" LANG=de_DE.UTF-8 PATH=/usr/bin:/bin)

t=$(seconds)
show installed chroot "$root" "${user_env[@]}" HOME=/root /usr/bin/talvenor
show build-tree "${user_env[@]}" HOME="$work/home" "$program"
show installed-reopened chroot "$root" "${user_env[@]}" HOME=/root /usr/bin/talvenor /tmp/D_Frisch.csv
show build-tree-reopened "${user_env[@]}" HOME="$work/home" "$program" "$root/tmp/D_Frisch.csv"
took "four windows" "$t"

failed=0
for pair in "installed build-tree" "installed-reopened build-tree-reopened"; do
  set -- $pair
  n=$(differing "$1" "$2")
  echo "$1 against $2: $n pixels differ (at most $limit)"
  [[ $n =~ ^[0-9]+$ ]] && ((n <= limit)) || failed=1
done
n=$(differing installed installed-reopened)
echo "the reopened export changed $n pixels (more than $limit)"
[[ $n =~ ^[0-9]+$ ]] && ((n > limit)) || failed=1
((failed == 0)) || { echo "the installed program's window is not the build tree's; screenshots in $shots"; exit 1; }
grep -qx fonts-liberation2 <<<"$added" || { echo "fonts-liberation2 did not come with the package"; exit 1; }

# The manual page, read as a user would: man-db comes after the window's
# checks, so that nothing it brings can stand in for a missing dependency.
# Its index is not needed to find a page by name.
echo 'man-db man-db/auto-update boolean false' | in_root debconf-set-selections
in_root apt-get install -y --no-install-recommends man-db >>"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
in_root env MANPAGER=cat MANWIDTH=80 man talvenor 2>/dev/null | grep -q 'estimate silage maize yields and the harvest date' \
  || { echo "man talvenor does not show the manual page"; exit 1; }

took "the package on a minimal $suite, in all" "$started"
echo "installed, started, compared and checked on a minimal system: $deb"
