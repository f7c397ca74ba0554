#!/usr/bin/env bash
# Takes the screenshot of the main window for the README and the AppStream
# metadata: starts the built program under a virtual X server with stored
# settings (so that no first-start dialog comes up), waits for its window and
# writes that window as a PNG file. Needs Xvfb (xvfb), xwininfo (x11-utils)
# and import (imagemagick).
#
# Usage: packaging/screenshot.sh PROGRAM OUT.png [en|de] [celsius|fahrenheit|kelvin]
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 PROGRAM OUT.png [en|de] [celsius|fahrenheit|kelvin]" >&2
  exit 2
fi
program="$(realpath -- "$1")"
out="$2"
case "${3:-en}" in
  de) language=0 ;;
  en) language=1 ;;
  *) echo "screenshot.sh: language is en or de" >&2; exit 2 ;;
esac
case "${4:-celsius}" in
  celsius) unit=0 ;;
  fahrenheit) unit=1 ;;
  kelvin) unit=2 ;;
  *) echo "screenshot.sh: unit is celsius, fahrenheit or kelvin" >&2; exit 2 ;;
esac
for tool in Xvfb xwininfo /usr/bin/import; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot.sh: $tool is missing (apt-get install xvfb x11-utils imagemagick)" >&2
    exit 2
  fi
done
[ -x "$program" ] || { echo "screenshot.sh: $program is not a program" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  for pid in "$app_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf -- "$work"
}
trap cleanup EXIT

# shellcheck source=../tools/xvfb.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../tools/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "screenshot.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

mkdir -p "$work/config/Varlen-Soft" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Settings]\nLanguage=%s\nUnit=%s\n' "$language" "$unit" >"$work/config/Varlen-Soft/hygrovant.conf"
HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 100); do
  for id in $(DISPLAY=":$display" xwininfo -root -tree 2>/dev/null |
    awk '/\("hygrovant" / { print $1 }'); do
    if DISPLAY=":$display" xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      window="$id"
      break
    fi
  done
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "screenshot.sh: no window appeared" >&2
  cat "$work/app.log" >&2
  exit 1
fi
# Let the first recalculation and the posted unit command reach the screen.
sleep 1
DISPLAY=":$display" /usr/bin/import -window "$window" "$out"
echo "wrote $out"
