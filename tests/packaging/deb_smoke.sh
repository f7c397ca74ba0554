#!/usr/bin/env bash
# Installs the Debian package on this machine, checks the installed files,
# starts the menu entry's command under a virtual X server and waits for its
# window, then removes the package again. Needs root, Xvfb (xvfb) and
# xwininfo (x11-utils). It changes the machine while it runs, so it is not a
# ctest test; it refuses to run when hygrovant is already installed, and it
# removes the package and everything it started on every way out.
#
# Usage: sudo tests/packaging/deb_smoke.sh build-release/hygrovant_1.0.0.1_amd64.deb
set -euo pipefail

app_id=de.varlensoft.Hygrovant
package=hygrovant
window_timeout=15

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 PACKAGE.deb" >&2
  exit 2
fi
deb="$(realpath -- "$1")"
if [ "$(id -u)" -ne 0 ]; then
  echo "deb_smoke.sh: must run as root (it installs and removes $package)" >&2
  exit 2
fi
for tool in dpkg dpkg-query Xvfb xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "deb_smoke.sh: $tool is missing (apt-get install xvfb x11-utils)" >&2
    exit 2
  fi
done
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
  echo "deb_smoke.sh: $package is already installed; remove it first (dpkg -r $package)" >&2
  exit 2
fi

work="$(mktemp -d)"
installed=0
xvfb_pid=""
app_pid=""
cleanup() {
  local status=$?
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ "$installed" = 1 ]; then
    dpkg -r "$package" >/dev/null || status=1
    # Without conffiles nothing should stay behind; purge whatever does.
    if dpkg-query -W "$package" >/dev/null 2>&1; then
      dpkg -P "$package" >/dev/null || status=1
    fi
  fi
  rm -rf -- "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() {
  echo "== $*"
}

step "dpkg-deb --info"
dpkg-deb -f "$deb" Package Version Architecture Depends Section

step "dpkg -i $deb"
if ! dpkg -i "$deb"; then
  installed=1
  echo "deb_smoke.sh: dpkg -i failed; missing dependencies can be installed with apt-get install -f" >&2
  exit 1
fi
installed=1

step "installed files"
desktop=/usr/share/applications/$app_id.desktop
meta=/usr/share/metainfo/$app_id.metainfo.xml
for f in /usr/bin/hygrovant /usr/bin/hygrovant-calc "$desktop" "$meta" \
  /usr/share/icons/hicolor/scalable/apps/$app_id.svg /usr/share/man/man1/hygrovant-calc.1.gz \
  /usr/share/man/man1/hygrovant.1.gz /usr/share/doc/$package/changelog.gz \
  /usr/share/doc/$package/copyright /usr/share/doc/$package/method.md; do
  [ -e "$f" ] || fail "$f is missing"
done
for size in 16 32 48 64 128 256; do
  f=/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$f" ] || fail "$f is missing"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$meta" >/dev/null || fail "appstreamcli rejects $meta"
fi
if command -v man >/dev/null; then
  for page in hygrovant hygrovant-calc hygrovant-chart; do
    man -w "$page" >/dev/null || fail "man does not find $page"
  done
fi

step "hygrovant-calc"
hygrovant-calc --version || fail "hygrovant-calc --version failed"
hygrovant-calc --unit celsius --format text 30 20 1013.25 || fail "hygrovant-calc failed on a reading"

step "hygrovant-chart"
printf 'd,w,p\n30,20,1013.25\n22.4,16.1,1008.7\n' >"$work/log.csv"
hygrovant-chart -o "$work/chart.png" "$work/log.csv" || fail "hygrovant-chart failed on a small log"
[ -s "$work/chart.png" ] || fail "hygrovant-chart wrote no chart"

step "menu entry"
exec_line="$(awk -F= '/^\[/ { in_entry = ($0 == "[Desktop Entry]") }
  in_entry && $1 == "Exec" { sub(/^[^=]*=/, ""); print; exit }' "$desktop")"
echo "Exec=$exec_line"
# Split into words and drop the field codes (%f, %U, ...), which a launcher
# replaces by file names or removes; the entry takes no files.
read -r -a words <<<"$exec_line"
argv=()
for w in "${words[@]}"; do
  case "$w" in
    %[fFuUdDnNickvm]) ;;
    *) argv+=("$w") ;;
  esac
done
if [ "${#argv[@]}" -eq 0 ] || ! command -v "${argv[0]}" >/dev/null; then
  fail "the Exec program '${argv[0]:-}' is not found in PATH"
  exit 1
fi
echo "starts $(command -v "${argv[0]}")"
# Desktops tie a window to its menu entry by the window's WM_CLASS, which the
# entry names in StartupWMClass (or, without it, by the program's name).
wm_class="$(awk -F= '/^\[/ { in_entry = ($0 == "[Desktop Entry]") }
  in_entry && $1 == "StartupWMClass" { sub(/^[^=]*=/, ""); print; exit }' "$desktop")"
wm_class="${wm_class:-$(basename -- "${argv[0]}")}"
echo "windows are looked for by WM_CLASS \"$wm_class\""

# A virtual X server on the first free display.
# shellcheck source=../../tools/xvfb.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"
start_xvfb "$work/xvfb.log" || { fail "Xvfb did not start"; exit 1; }

# The program's top-level windows that are mapped on the screen (Qt creates
# some native windows before it shows them).
viewable_windows() {
  local line id
  DISPLAY=":$display" xwininfo -root -tree 2>/dev/null | grep -F "(\"$wm_class\" " |
    while IFS= read -r line; do
      read -r id _ <<<"$line"
      if DISPLAY=":$display" xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        printf '%s\n' "$line"
      fi
    done
}

# Starts the entry's command with settings in a scratch home, waits for a
# top-level window of the program, prints it and stops the program.
# $1: what this run is; $2: settings text to seed, or empty for a first start;
# $3: a name for its scratch files; $4: the title the window must have.
launch() {
  local what="$1" seed="$2" home="$work/home-$3" title="$4"
  mkdir -p "$home/.config" "$home/runtime"
  chmod 700 "$home/runtime"
  if [ -n "$seed" ]; then
    mkdir -p "$home/.config/Varlen-Soft"
    printf '%s\n' "$seed" >"$home/.config/Varlen-Soft/hygrovant.conf"
  fi
  step "start under Xvfb :$display ($what)"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "${argv[@]}" >"$work/app-$3.log" 2>&1 &
  app_pid=$!
  local found="" t
  for t in $(seq $((window_timeout * 10))); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      break
    fi
    found="$(viewable_windows || true)"
    [ -n "$found" ] && break
    sleep 0.1
  done
  if [ -n "$found" ]; then
    echo "window after $((t / 10)).$((t % 10)) s:"
    printf '%s\n' "$found"
    grep -qF "\"$title\": " <<<"$found" || fail "$what: no window titled \"$title\""
    sleep 2
    kill -0 "$app_pid" 2>/dev/null || fail "$what: the program ended after showing its window"
  elif kill -0 "$app_pid" 2>/dev/null; then
    fail "$what: no window with WM_CLASS \"$wm_class\" within $window_timeout s"
  else
    wait "$app_pid" && status=0 || status=$?
    fail "$what: the program ended with status $status before showing a window"
    sed 's/^/  | /' "$work/app-$3.log" >&2
  fi
  if kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
  fi
  app_pid=""
}
launch "first start, language dialog expected" "" first "Sprache / Language"
launch "stored settings, main window expected" $'[Settings]\nLanguage=1\nUnit=0' second "Hygrovant"

step "dpkg -r $package"
dpkg -r "$package"
if dpkg-query -W "$package" >/dev/null 2>&1; then
  dpkg -P "$package"
fi
installed=0
for f in /usr/bin/hygrovant /usr/bin/hygrovant-calc "$desktop" "$meta"; do
  [ ! -e "$f" ] || fail "$f is still there after dpkg -r"
done

if [ "$failures" -gt 0 ]; then
  echo "deb_smoke.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "deb_smoke.sh: the package installs, its menu entry opens the window, and it removes cleanly"
