#!/usr/bin/env bash
# Pictures of the calculator window in German and English (and in English on
# a dark palette) for the README,
# taken by the ui_screenshots program on the offscreen platform.
# Usage: tests/screenshot.sh [BUILD_DIR]   (default: build-asan; writes docs/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-asan}"
suite="$build/tests/ui/ui_screenshots"
[ -x "$suite" ] || { echo "missing $suite (build with the tests enabled)" >&2; exit 2; }
mkdir -p "$root/docs"
HYGROVANT_SCREENSHOT_DIR="$root/docs" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
  "$suite"
ls -l "$root/docs/screenshot-de.png" "$root/docs/screenshot-en.png" "$root/docs/screenshot-dark.png"
