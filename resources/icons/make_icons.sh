#!/usr/bin/env bash
# Draws the program's icons (32x32 and 16x16 in one .ico each) with ImageMagick.
# The .ico files are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"

draw() {
  local out=$1
  shift
  convert -size 64x64 xc:none "$@" -define icon:auto-resize=32,16 "$out"
}

# A white "T" drawn from two bars, so no font is needed.
letter_t=(-fill white -draw "rectangle 18,16 46,24" -draw "rectangle 28,16 36,50")

# Program icon: blue rounded square.
draw app.ico -fill '#1f5fbf' -draw "roundrectangle 2,2 61,61 12,12" "${letter_t[@]}"
# Tray, at least one feature on: green disc.
draw tray_on.ico -fill '#1e9e3a' -draw "circle 32,32 32,2" "${letter_t[@]}"
# Tray, all features off: grey disc, crossed out in red.
draw tray_muted.ico -fill '#8a8a8a' -draw "circle 32,32 32,2" "${letter_t[@]}" \
  -stroke '#d01010' -strokewidth 7 -draw "line 10,10 54,54"
