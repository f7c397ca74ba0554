#!/usr/bin/env bash
# Renders the application icon from res/icons/hygrovant.svg (and the 16 px
# size from hygrovant-16.svg, drawn on that size's pixel grid): the PNG sizes
# of the hicolor theme and of the window icon, and the Windows icon file. The
# results are committed, so a build never needs this script or its tools
# (rsvg-convert from librsvg2-bin, convert from imagemagick).
# Usage: tools/render_icons.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
icons="$root/res/icons"
svg="$icons/hygrovant.svg"
ico="$root/res/windows/hygrovant.ico"

# Debian's ImageMagick, not a wrapper of the same name earlier in PATH.
convert_exe=/usr/bin/convert
for tool in rsvg-convert "$convert_exe"; do
  if ! command -v "$tool" >/dev/null; then
    echo "render_icons.sh: $tool is missing (apt-get install librsvg2-bin imagemagick)" >&2
    exit 2
  fi
done

for size in 16 32 48 64 128 256; do
  source_svg="$svg"
  if [ -f "$icons/hygrovant-$size.svg" ]; then
    source_svg="$icons/hygrovant-$size.svg"
  fi
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$icons/hygrovant-$size.png" "$source_svg"
done

# Icon group 107: 16 and 32 px with 16 and with 256 colours, for the shell of
# old Windows versions, then 32-bit images at 16, 32 and 48 px and a
# PNG-compressed 256 px image for current ones. The palette images get a
# one-bit mask, which is all their format can carry.
palette_frame() {
  local size="$1" colours="$2"
  printf '%s\n' "(" "$icons/hygrovant-$size.png" -channel A -threshold 50% +channel \
    -colors "$colours" ")"
}
mapfile -t frames < <(
  palette_frame 16 16
  palette_frame 16 256
  palette_frame 32 16
  palette_frame 32 256
  printf '%s\n' "$icons/hygrovant-16.png" "$icons/hygrovant-32.png" \
    "$icons/hygrovant-48.png" "$icons/hygrovant-256.png"
)
"$convert_exe" "${frames[@]}" "$ico"
echo "rendered $icons/hygrovant-{16,32,48,64,128,256}.png and $ico"
