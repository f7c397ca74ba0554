#!/usr/bin/env bash
# Installs the Debian package into a fresh minimal Debian 12 system made with
# debootstrap, so that its dependencies are resolved from nothing, and checks
# there that hygrovant-calc computes and that the menu entry's command opens
# the window under Xvfb. Needs root, debootstrap and access to the Debian
# mirror; leaves nothing behind.
#
# Usage: sudo tests/packaging/clean_root_smoke.sh build-release/hygrovant_1.0.0.1_amd64.deb [MIRROR]
set -euo pipefail

deb="$(realpath "${1:?usage: $0 PACKAGE.deb [MIRROR]}")"
mirror="${2:-http://deb.debian.org/debian}"
root="$(mktemp -d /tmp/hygrovant-clean-root.XXXXXX)"

cleanup() {
  chroot "$root" pkill -x hygrovant 2>/dev/null || true
  chroot "$root" pkill -x Xvfb 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
mount --bind /proc "$root/proc"
cp "$deb" "$root/tmp/hygrovant.deb"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq /tmp/hygrovant.deb xvfb x11-utils >/dev/null

expected="111.6729250,107.7935000,16.82138,43.14044,23.66264,1.16460,38.99214,30.82488,12.01928,10.40782,14.76679"
got="$(chroot "$root" hygrovant-calc --format csv 30 20 1013.25 | tail -n 1)"
if [ "$got" != "$expected" ]; then
  echo "hygrovant-calc gave: $got" >&2
  exit 1
fi

exec_line="$(grep -m1 '^Exec=' "$root/usr/share/applications/de.varlensoft.Hygrovant.desktop")"
program="${exec_line#Exec=}"
program="${program%% *}"
chroot "$root" mkdir -p /tmp/home
chroot "$root" sh -c 'Xvfb :57 -screen 0 1024x768x24 >/dev/null 2>&1 &'
sleep 2
chroot "$root" env HOME=/tmp/home DISPLAY=:57 sh -c "\"\$0\" >/tmp/app.log 2>&1 &" "$program"
for _ in $(seq 1 20); do
  sleep 0.5
  if chroot "$root" env DISPLAY=:57 xwininfo -root -tree | grep -q '"Sprache / Language"'; then
    echo "clean root: package installed, hygrovant-calc computes, the window opened"
    exit 0
  fi
done
echo "no window appeared; program output:" >&2
cat "$root/tmp/app.log" >&2
exit 1
