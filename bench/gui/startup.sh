#!/usr/bin/env bash
# Time from process start to the first painted window: the program's own start
# path against a bare Qt dialog with the same widgets, under an X server
# (a private Xvfb unless DISPLAY is set), measured with hyperfine.
# Usage: bench/gui/startup.sh [BUILD_DIR]   (default: build-bench)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build-bench}"
bench="$build/bench/gui/gui_startup_bench"
[ -x "$bench" ] || { echo "missing $bench (build the bench/gui targets)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
# shellcheck source=../../tools/xvfb.sh
. "$root/tools/xvfb.sh"
cleanup() {
  stop_xvfb
  rm -rf -- "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  start_xvfb "$work/xvfb.log" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
  export DISPLAY=":$display"
fi
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/Varlen-Soft" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Stored settings, so that no language question comes first.
printf '[Settings]\nLanguage=0\nUnit=0\n' >"$XDG_CONFIG_HOME/Varlen-Soft/gui_startup_bench.conf"

# The X server answers a connection that closely follows another one only
# after a delay of tens of milliseconds; a pause before each run keeps that
# delay out of both measurements.
hyperfine --warmup 3 --runs "${RUNS:-40}" --prepare 'sleep 0.3' --export-json "$work/startup.json" \
  -n hygrovant "$bench hygrovant" -n bare "$bench bare"
python3 - "$work/startup.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
h, b = r["hygrovant"]["median"], r["bare"]["median"]
print(f"median to first paint: hygrovant {h*1000:.1f} ms, bare dialog {b*1000:.1f} ms, ratio {h/b:.3f}")
PY
