#!/bin/sh
# Redraws the program icon: 32 x 32, a black double-headed horizontal arrow on a transparent
# ground, 16-colour palette. The PNG is committed; run this only to change the picture.
set -eu
here=$(dirname "$0")
convert -size 32x32 xc:none +antialias -fill black -stroke none \
    -draw "polygon 1,15 10,6 10,13 21,13 21,6 30,15 30,16 21,25 21,18 10,18 10,25 1,16" \
    -colors 16 PNG8:"$here/tarvimo.png"
