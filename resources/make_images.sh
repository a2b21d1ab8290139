#!/usr/bin/env bash
# Draws the toolbar pictures (64 x 64) and the splash picture (751 x 407)
# with ImageMagick. The PNGs are kept in the repository; run this only to
# draw them again.
set -euo pipefail
cd "$(dirname "$0")/images"
font=DejaVu-Sans-Bold

icon() { # name, draw commands...
  local name=$1; shift
  convert -size 64x64 xc:none "$@" -strip "PNG32:$name.png"
}

icon shoot -fill white -stroke '#202020' -strokewidth 2 -draw 'circle 32,32 32,3' \
  -fill '#c62828' -stroke none -draw 'circle 32,32 32,11' \
  -fill white -draw 'circle 32,32 32,19' -fill '#c62828' -draw 'circle 32,32 32,26' \
  -stroke '#202020' -strokewidth 1 -draw 'line 32,0 32,63' -draw 'line 0,32 63,32'
icon registration -fill '#8d6e63' -stroke '#4e342e' -strokewidth 2 -draw 'roundrectangle 10,6 54,60 4,4' \
  -fill white -stroke none -draw 'rectangle 15,14 49,56' -fill '#9e9e9e' -draw 'roundrectangle 24,2 40,12 3,3' \
  -stroke '#1565c0' -strokewidth 3 -draw 'line 19,24 45,24' -draw 'line 19,33 45,33' -draw 'line 19,42 45,42' -draw 'line 19,51 36,51'
icon flagsharing -stroke '#5d4037' -strokewidth 4 -draw 'line 12,4 12,62' \
  -stroke none -fill '#f9a825' -draw 'polygon 14,6 56,14 14,26' \
  -fill '#2e7d32' -draw 'polygon 14,28 50,36 14,46'
icon assign -fill '#795548' -stroke '#3e2723' -strokewidth 2 -draw 'rectangle 6,22 58,30' \
  -draw 'rectangle 10,30 16,58' -draw 'rectangle 48,30 54,58' -draw 'rectangle 26,30 38,50' \
  -stroke none -fill '#1565c0' -draw 'roundrectangle 16,2 48,20 3,3' \
  -fill white -font $font -pointsize 14 -gravity north -annotate +0+3 '207'
icon scoring -fill white -stroke '#37474f' -strokewidth 2 -draw 'rectangle 6,8 46,58' \
  -stroke none -fill '#37474f' -font $font -pointsize 11 -draw "text 10,24 '0.251'" -draw "text 10,38 '0.188'" -draw "text 10,52 '0.302'" \
  -stroke '#ef6c00' -strokewidth 6 -draw 'line 58,8 38,50' -stroke '#3e2723' -strokewidth 2 -draw 'line 38,50 35,58'
icon reports -fill white -stroke '#37474f' -strokewidth 2 -draw 'rectangle 10,4 54,60' \
  -stroke none -fill '#1565c0' -draw 'rectangle 16,40 24,54' -fill '#2e7d32' -draw 'rectangle 28,26 36,54' -fill '#c62828' -draw 'rectangle 40,14 48,54'
icon shooter -fill '#455a64' -stroke none -draw 'circle 32,18 32,6' -draw 'roundrectangle 12,32 52,62 12,12'
icon export -fill '#90a4ae' -stroke '#37474f' -strokewidth 2 -draw 'rectangle 4,24 40,60' \
  -stroke none -fill '#2e7d32' -draw 'polygon 24,36 46,36 46,26 62,42 46,58 46,48 24,48'

# The splash: a dark field with a target on the left; the labels of the
# window stand on the light band at the top right.
convert -size 751x407 gradient:'#e8eef4'-'#1f3a56' \
  -fill '#f4f7fa' -stroke none -draw 'rectangle 470,0 750,110' \
  -fill white -stroke '#111111' -strokewidth 3 -draw 'circle 220,220 220,40' \
  -fill '#b71c1c' -stroke none -draw 'circle 220,220 220,80' \
  -fill white -draw 'circle 220,220 220,120' -fill '#b71c1c' -draw 'circle 220,220 220,160' \
  -fill white -draw 'circle 220,220 220,195' \
  -stroke '#111111' -strokewidth 2 -draw 'line 220,20 220,420' -draw 'line 20,220 420,220' \
  -fill '#263238' -stroke none -draw 'polygon 440,300 740,270 740,286 452,318' \
  -draw 'rectangle 600,286 650,330' \
  -strip -type TrueColor PNG24:splash.png
