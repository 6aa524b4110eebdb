#!/usr/bin/env bash
# The game in a web browser: builds the libraries from Debian's source packages with Debian's
# emscripten (its own ports download and cannot be used offline), then the game itself to
# WebAssembly, into web/ (page, .js, .wasm, packaged data).
#
#   bash scripts/web.sh            build web/ (and the native build's generated assets it packages)
#   bash scripts/web.sh serve      build, then serve web/ on http://127.0.0.1:8080/ (PORT=...)
#   bash scripts/web.sh libs       only the libraries
#
# What it builds of the libraries is kept in MINDLOFT_WEB_CACHE (default ~/.cache/mindloft-web),
# one stamp per library naming its source version and recipe, so a second run builds only the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Stands alone on a fresh machine: the toolchain, Chromium and the source entries come first
# (a second call does nothing when they are there).
bash "$root/scripts/setup.sh"
cache=${MINDLOFT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mindloft-web}
prefix=$cache/prefix
jobs=${MINDLOFT_JOBS:-5}
native_build=${MINDLOFT_NATIVE_BUILD:-$root/build}
web_build=${MINDLOFT_WEB_BUILD:-$root/build-web}
# Emscripten finds Debian's node modules (acorn, terser) here.
export NODE_PATH=/usr/share/nodejs
# Bump when a recipe below changes, so the cached library is built again.
recipe=3

log() { echo "== web: $*"; }

# The unpacked Debian source tree of a source package at a version, fetched once into the cache.
source_tree() {
  local pkg=$1 ver=$2 dir=$cache/src/$1-$2
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg=$ver" >/dev/null) || {
      echo "web: apt-get source $pkg=$ver failed (is a deb-src entry there? scripts/setup.sh adds it)" >&2
      exit 1
    }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# True when library NAME was built from this version with this recipe.
built() { [ -f "$prefix/.stamp-$1" ] && [ "$(cat "$prefix/.stamp-$1")" = "$2 r$recipe" ]; }
stamp() { echo "$2 r$recipe" > "$prefix/.stamp-$1"; }
# The newest version apt offers, the one `apt-get source` would take.
version_of() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1; }

cmake_lib() {  # NAME SRCPKG [cmake options...]
  local name=$1 pkg=$2; shift 2
  local ver; ver=$(version_of "$pkg")
  built "$name" "$ver" && return 0
  log "building $name $ver"
  local src; src=$(source_tree "$pkg" "$ver")
  local b=$cache/build/$name
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$b.log" 2>&1 &&
    cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 || {
      tail -n 40 "$b.log" >&2
      echo "web: building $name failed (log: $b.log)" >&2
      exit 1
    }
  stamp "$name" "$ver"
}

# zlib's CMake file wants the Windows resources Debian's tree leaves out: its few sources are compiled here.
zlib_lib() {
  local ver; ver=$(version_of zlib)
  # Built as its headers are read (no HAVE_UNISTD_H): z_off_t is then the same long on both sides.
  built zlib "$ver plain-offsets" && return 0
  log "building zlib $ver"
  local src; src=$(source_tree zlib "$ver")
  local b=$cache/build/zlib
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
    trees uncompr zutil; do emcc -O2 -include unistd.h -I"$src" -c "$src/$f.c" -o "$f.o" || exit 1; done &&
    emar rcs libz.a ./*.o) >"$b.log" 2>&1 || {
    tail -n 40 "$b.log" >&2
    echo "web: building zlib failed (log: $b.log)" >&2
    exit 1
  }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$b/libz.a" "$prefix/lib/" && cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  stamp zlib "$ver plain-offsets"
}

# libdeflate of this version builds with its own Makefile.
libdeflate_lib() {
  local ver; ver=$(version_of libdeflate)
  built libdeflate "$ver" && return 0
  log "building libdeflate $ver"
  local src; src=$(source_tree libdeflate "$ver")
  local b=$cache/build/libdeflate
  rm -rf "$b" && cp -r "$src" "$b"
  (cd "$b" && make -j "$jobs" CC=emcc AR=emar CFLAGS=-O2 libdeflate.a) >"$b.log" 2>&1 || {
    tail -n 40 "$b.log" >&2
    echo "web: building libdeflate failed (log: $b.log)" >&2
    exit 1
  }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$b/libdeflate.a" "$prefix/lib/" && cp "$b/libdeflate.h" "$prefix/include/"
  stamp libdeflate "$ver"
}

# SQLite's source tree makes its one-file amalgamation with the host's tools; that file is compiled here.
sqlite_lib() {
  local ver; ver=$(version_of sqlite3)
  built sqlite "$ver" && return 0
  log "building sqlite $ver"
  local src; src=$(source_tree sqlite3 "$ver")
  local b=$cache/build/sqlite
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl >"$b.log" 2>&1 && make -j "$jobs" sqlite3.c >>"$b.log" 2>&1 &&
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c \
      -o sqlite3.o >>"$b.log" 2>&1 && emar rcs libsqlite3.a sqlite3.o) || {
    tail -n 40 "$b.log" >&2
    echo "web: building sqlite failed (log: $b.log)" >&2
    exit 1
  }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$b/libsqlite3.a" "$prefix/lib/" && cp "$b/sqlite3.h" "$prefix/include/"
  stamp sqlite "$ver"
}

# Header-only pieces the game uses, from Debian's -dev packages: the same files the native build reads.
headers() {
  mkdir -p "$prefix/include"
  # Their own times kept, so that a second run rebuilds nothing of the game.
  rm -rf "$prefix/include/nlohmann" && cp -rp /usr/include/nlohmann "$prefix/include/"
  cp -p /usr/include/qoi.h "$prefix/include/"
}

libs() {
  mkdir -p "$prefix" "$cache/build"
  command -v emcmake >/dev/null || { echo "web: emscripten is missing (bash scripts/setup.sh)" >&2; exit 1; }
  local t0=$SECONDS
  headers
  zlib_lib
  cmake_lib libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake_lib freetype freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include"
  cmake_lib harfbuzz harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
  cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
  cmake_lib sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_QOI=OFF -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
  libdeflate_lib
  sqlite_lib
  log "libraries ready in $((SECONDS - t0)) s ($prefix)"
}

# The first of the files the game looks for at known paths (engine/gfx/font_files.cpp), for text and
# for Latin; the colour-emoji font is left out: no text of the game uses it, and it is 11 MB.
fonts() {
  local list=() f
  for f in /usr/share/fonts/truetype/wqy/wqy-microhei.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
    /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf; do
    [ -f "$f" ] && { list+=("$f"); break; }
  done
  for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf; do
    [ -f "$f" ] && { list+=("$f"); break; }
  done
  [ ${#list[@]} -eq 2 ] || { echo "web: fonts missing (bash scripts/setup.sh installs them)" >&2; exit 1; }
  local IFS=';'
  echo "${list[*]}"
}

game() {
  local t0=$SECONDS
  # Pictures and sounds are drawn by the native asset generator; the page packages what it made.
  if [ ! -f "$native_build/build.ninja" ] && [ ! -f "$native_build/Makefile" ]; then
    cmake -S "$root" -B "$native_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$native_build" -j "$jobs" --target assets >/dev/null
  log "building the game for the browser"
  emcmake cmake -S "$root" -B "$web_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMINDLOFT_WEB_PREFIX="$prefix" \
    -DMINDLOFT_WEB_ASSETS="$native_build/assets" -DMINDLOFT_WEB_FONTS="$(fonts)" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >"$cache/configure-game.log" 2>&1 || { tail -n 30 "$cache/configure-game.log" >&2; exit 1; }
  cmake --build "$web_build" -j "$jobs" --target mindloft web_charconv_check || exit 1
  local out=$root/web
  mkdir -p "$out"
  cp "$web_build/app/mindloft.js" "$web_build/app/mindloft.wasm" "$web_build/app/mindloft.data" \
    "$root/packaging/web/index.html" "$out/"
  log "web/ ready in $((SECONDS - t0)) s: $(du -ch "$out"/mindloft.* | tail -n 1 | cut -f1) to download"
}

case "${1:-build}" in
  libs) libs ;;
  build) libs && game ;;
  serve)
    libs && game
    port=${PORT:-8080}
    log "serving web/ on http://127.0.0.1:$port/"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/web"
    ;;
  *) echo "usage: $0 [build|serve|libs]" >&2; exit 2 ;;
esac
