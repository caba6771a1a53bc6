#!/usr/bin/env bash
# Builds the C and C++ libraries of the browser build from Debian's own source packages
# (apt-get source) with Debian's emscripten, static, into a cache outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/blast-batter/web-libs/<key>/{include,lib}
# The key is a hash of the source packages' versions, emscripten's version, the flags and this
# script, so a change of any of them builds anew and an unchanged set is built once per machine.
# Prints the prefix as its last line.
#
#   bullet        physics (the same release as the desktop build's libbullet)
#   libsdl2       window, WebGL 2 context, touch, mouse, keyboard, gamepads, Web Audio
#   freetype      glyph rendering for SDL_ttf
#   libsdl2-ttf   text
#
# Usage: scripts/web/libs.sh [--print-key]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/web/env.sh
. "$here/env.sh"

packages=(bullet freetype libsdl2 libsdl2-ttf)
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

version_of() {
  # The version apt would fetch with apt-get source (the first candidate of the source index).
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1
}

versions=""
for p in "${packages[@]}"; do
  v="$(version_of "$p")"
  if [ -z "$v" ]; then
    echo "web libs: apt knows no source package '$p'; run scripts/setup.sh (it adds Debian's deb-src entry)" >&2
    exit 1
  fi
  versions+="$p=$v "
done
key_text="$versions emcc=$(bb_emcc_version) cflags=$BB_WEB_LIB_CFLAGS script=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
if [ "${1:-}" = --print-key ]; then
  echo "$key"
  exit 0
fi
cache="${XDG_CACHE_HOME:-$HOME/.cache}/blast-batter/web-libs"
prefix="$cache/$key"
if [ -f "$prefix/done" ]; then
  echo "web libs: cached in $prefix ($versions)" >&2
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bb-web-libs.XXXXXX")"
trap 'rm -rf "$work" "$prefix.partial"' EXIT
rm -rf "$prefix.partial"
mkdir -p "$prefix.partial"
stage="$prefix.partial"
echo "web libs: building $versions with emscripten $(bb_emcc_version) into $prefix" >&2
started=$SECONDS
(cd "$work" && apt-get source -qq --only-source "${packages[@]}" >/dev/null 2>"$work/apt.log") || {
  cat "$work/apt.log" >&2
  echo "web libs: apt-get source failed" >&2
  exit 1
}
srcdir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

configure_build() {
  local name="$1" src="$2"
  shift 2
  local build="$work/build-$name"
  echo "web libs: $name" >&2
  emcmake cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_PREFIX_PATH="$stage" \
    -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DCMAKE_C_FLAGS="$BB_WEB_LIB_CFLAGS" \
    -DCMAKE_CXX_FLAGS="$BB_WEB_LIB_CFLAGS" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$work/$name.configure.log" 2>&1 || {
    tail -n 40 "$work/$name.configure.log" >&2
    echo "web libs: configuring $name failed (log above)" >&2
    exit 1
  }
  cmake --build "$build" -j "$jobs" >"$work/$name.build.log" 2>&1 && cmake --install "$build" >>"$work/$name.build.log" 2>&1 || {
    tail -n 40 "$work/$name.build.log" >&2
    echo "web libs: building $name failed (log above)" >&2
    exit 1
  }
}

# Bullet: only the three libraries the game links, in single precision as Debian's libbullet.
configure_build bullet "$(srcdir bullet)" \
  -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
# FreeType with no optional decoders: the game's font is a plain TrueType file.
configure_build freetype "$(srcdir freetype)" \
  -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE \
  -DFT_DISABLE_BROTLI=TRUE
# SDL2 with its emscripten back end and no threads (the page needs no cross-origin isolation).
configure_build sdl2 "$(srcdir libsdl2)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
configure_build sdl2-ttf "$(srcdir libsdl2-ttf)" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON \
  -DSDL2_DIR="$stage/lib/cmake/SDL2" -Dfreetype_DIR="$stage/lib/cmake/freetype"

# SDL_ttf installs no pkg-config file when built static; the game's build finds every library
# by pkg-config.
cat >"$stage/lib/pkgconfig/SDL2_ttf.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL2_ttf
Description: text for SDL2, built for the browser
Version: ${versions##*libsdl2-ttf=}
Requires: sdl2 freetype2
Libs: -L\${libdir} -lSDL2_ttf
Cflags: -I\${includedir}/SDL2
PC
# The other files name the staging folder the libraries were installed to.
sed -i "s|$stage|$prefix|g" "$stage"/lib/pkgconfig/*.pc
printf '%s\n' "$key_text" >"$stage/done"
rm -rf "$prefix"
mv "$stage" "$prefix"
trap 'rm -rf "$work"' EXIT
echo "web libs: built in $((SECONDS - started)) s" >&2
echo "$prefix"
