#!/usr/bin/env bash
# Builds the decoders the sound library links statically (libmpg123, libogg, libvorbis)
# from Debian's source packages with the cross compiler, into PREFIX (default: a cache outside the tree).
set -euo pipefail
PREFIX=${1:-${VELMO_DEPS:-$HOME/.cache/velmo/deps-i686}}
SRC=${VELMO_SRC_CACHE:-$HOME/.cache/velmo/sources}
say() { printf '[velmo] %s\n' "$*"; }
stamp="$PREFIX/.built-v1"
if [ -f "$stamp" ]; then exit 0; fi
mkdir -p "$SRC" "$PREFIX"
host=i686-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib

fetch() { # $1 = source package; leaves the unpacked tree's path in $dir
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$1-*" | head -n 1)
  if [ -z "$dir" ]; then
    say "fetching the source of $1"
    # apt-get source unpacks and applies Debian's patches; where an optional signature file
    # is missing from the archive it stops before unpacking, so unpack the downloaded parts.
    (cd "$SRC" && apt-get source -qq "$1" >/dev/null 2>&1) || true
    if ! find "$SRC" -maxdepth 1 -type d -name "$1-*" | grep -q .; then
      dsc=$(ls "$SRC"/"$1"_*.dsc 2>/dev/null | head -n 1)
      [ -n "$dsc" ] && (cd "$SRC" && dpkg-source -x --no-check "$dsc" >/dev/null 2>&1)
    fi
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$1-*" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "cannot get the source of $1" >&2; exit 1; }
}

fetch mpg123
say "building libmpg123 (about a minute)"
rm -rf "$SRC/build-mpg123" && mkdir -p "$SRC/build-mpg123"
(cd "$SRC/build-mpg123" && "$dir/configure" -q --host=$host --prefix="$PREFIX" --enable-static --disable-shared \
   --with-cpu=x86 --disable-modules >/dev/null \
 && make -s -j"$(nproc)" >/dev/null 2>&1 && make -s install >/dev/null)

for pkg in libogg libvorbis; do
  fetch $pkg
  say "building $pkg"
  rm -rf "$SRC/build-$pkg"
  cmake -S "$dir" -B "$SRC/build-$pkg" -DCMAKE_TOOLCHAIN_FILE="$(cd "$(dirname "$0")/.." && pwd)/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a" -DINSTALL_DOCS=OFF >/dev/null
  cmake --build "$SRC/build-$pkg" -j"$(nproc)" >/dev/null
  cmake --install "$SRC/build-$pkg" >/dev/null
done
touch "$stamp"
say "decoders built into $PREFIX"
