#!/bin/sh
# Installs the build into a temporary prefix, moves the tree somewhere else, and runs the game from
# there: it must find its own assets (not the build folder's), draw the lobby and know its version.
set -eu
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
mv "$tmp/prefix" "$tmp/moved"
game="$tmp/moved/bin/mindloft"
"$game" --version | grep -q '^Mindloft [0-9]'
test -f "$tmp/moved/share/applications/org.mindloft.Mindloft.desktop"
test -f "$tmp/moved/share/metainfo/org.mindloft.Mindloft.metainfo.xml"
test -f "$tmp/moved/share/icons/hicolor/256x256/apps/org.mindloft.Mindloft.png"
test -f "$tmp/moved/share/man/man6/mindloft.6"
printf 'frames 30\nscreenshot %s\n' "$tmp/lobby.png" > "$tmp/script.txt"
unset MINDLOFT_ASSET_DIR
"$game" --headless --verbose --data-dir "$tmp/data" --script "$tmp/script.txt" > "$tmp/out.txt" 2>&1
test -s "$tmp/lobby.png"
# It read its assets from the moved tree.
grep -q "资源目录: $tmp/moved/share/mindloft/assets" "$tmp/data/mindloft.log"
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net --pedantic "$src/org.mindloft.Mindloft.metainfo.xml" >/dev/null
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$src/org.mindloft.Mindloft.desktop"
fi
echo "installed tree ok"
