#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/install-deps.sh [run|test]   ("test" adds the fixture makers and fuzzing tools)
set -euo pipefail
mode=${1:-test}
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo

say() { printf '[velmo] %s\n' "$*"; }

pkgs_run=(g++-mingw-w64-i686-posix cmake make dpkg-dev googletest xvfb x11-apps imagemagick xdotool
          wine wine64 wine32:i386
          gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386
          gstreamer1.0-plugins-ugly:i386 gstreamer1.0-libav:i386)
pkgs_test=(python3 sox lame twolame vorbis-tools ffmpeg mpg123 clang libclang-rt-14-dev
           libmpg123-dev libvorbis-dev libogg-dev)

want=("${pkgs_run[@]}")
[ "$mode" = test ] && want+=("${pkgs_test[@]}")

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then say "packages already installed"; exit 0; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
# Source entries, derived from the machine's own list, so that apt-get source works.
src=/etc/apt/sources.list.d/debian.sources
if [ -f "$src" ] && [ ! -f /etc/apt/sources.list.d/velmo-src.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' "$src" | $SUDO tee /etc/apt/sources.list.d/velmo-src.sources >/dev/null
fi
say "installing ${#missing[@]} packages (a few minutes on a fresh machine)"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
say "packages installed"
