#!/bin/sh
# A headless start up to its first screenshot opens none of the libraries the game loads only when it
# needs them (libcurl, SDL2_mixer, SDL2_image), as the dynamic loader itself reports.
# Usage: optional_libraries.sh GAME WORK_DIR
set -eu
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
printf 'frames 1\nscreenshot %s\n' "$work/shot.png" >"$work/script.txt"
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$game" --headless --data-dir "$work/data" --script "$work/script.txt"
test -s "$work/shot.png" || { echo "no screenshot written"; exit 1; }
cat "$work"/loader.* | grep -o 'file=[^ ]*' | sort -u >"$work/loaded.txt"
# The trace works: it names a library every start needs.
grep -q 'file=libSDL2_ttf' "$work/loaded.txt" || { echo "the loader's trace names no library"; exit 1; }
status=0
for lib in libcurl libSDL2_mixer libSDL2_image; do
  if grep -q "file=$lib" "$work/loaded.txt"; then
    echo "a headless start loaded $lib"
    status=1
  fi
done
exit $status
