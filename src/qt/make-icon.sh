#!/bin/sh
# Redraws the program icon: a black double-headed horizontal arrow on a transparent ground,
# 32 x 32 with a 16-colour palette (PNG), and the same polygon as a scalable picture (SVG) for
# the larger sizes of docks and menus. Both are committed; run this only to change the picture.
# --svg-only: leave the PNG as it is (ImageMagick's output differs in metadata from run to run).
set -eu
here=$(dirname "$0")
arrow="1,15 10,6 10,13 21,13 21,6 30,15 30,16 21,25 21,18 10,18 10,25 1,16"
[ "${1:-}" = --svg-only ] || convert -size 32x32 xc:none +antialias -fill black -stroke none -draw "polygon $arrow" \
    -colors 16 PNG8:"$here/tarvimo.png"
# ImageMagick's coordinates name pixel centres and it fills every pixel whose centre is on the
# polygon or inside: the same polygon moved by half a pixel, with a half-pixel outline, covers
# the very pixels of the PNG at 32 x 32.
svg_points=$(echo "$arrow" | awk '{ for (i = 1; i <= NF; i++) { split($i, p, ","); printf "%s%g,%g", (i > 1 ? " " : ""), p[1] + 0.5, p[2] + 0.5 } }')
cat >"$here/tarvimo.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <polygon points="$svg_points" fill="#000000" stroke="#000000" stroke-width="1" stroke-linejoin="round"/>
</svg>
SVG
