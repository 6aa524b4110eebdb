#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture: each of the five games at its first level with
# its guide, as a fresh player first sees it, side by side and scaled down. Run after a build:
#   bash tools/scripts/readme_screenshot.sh [OUT.png]
# BUILD names another build folder, WIDTH the picture's width (default 1080, 216 per game).
# Needs ImageMagick (convert); optipng, when installed, makes the file smaller still.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BUILD:-$root/build}/app/mindloft
out=${1:-$root/docs/screenshot.png}
width=${WIDTH:-1080}
[ -x "$bin" ] || { echo "no game at $bin: build first" >&2; exit 1; }
command -v convert > /dev/null || { echo "needs ImageMagick's convert" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scenes=(ShiGuan FanPai Labyrinth Emoji Puzzle)
shots=()
for scene in "${scenes[@]}"; do
  # A fresh data folder each: level 1 with its guide, on the fixed clock and seed.
  printf 'frames 10\nwait 1.5\nscreenshot %s/%s.png\n' "$work" "$scene" > "$work/$scene.txt"
  "$bin" --headless --data-dir "$work/data-$scene" --seed 5 --scene "$scene" --script "$work/$scene.txt"
  shots+=("$work/$scene.png")
done
each=$((width / ${#scenes[@]}))
convert "${shots[@]}" -resize "${each}x" +append -strip -dither None -colors 256 "PNG8:$work/row.png"
if command -v optipng > /dev/null; then optipng -quiet -o5 "$work/row.png"; fi
mv "$work/row.png" "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"), $(stat -c %s "$out") bytes)"
