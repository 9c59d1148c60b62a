#!/usr/bin/env bash
# Configures and builds velmo.exe, fmod.dll and the test programs into BUILD_DIR (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/build-deps.sh"
printf '[velmo] building into %s\n' "$build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" -- --no-print-directory 2>&1 | grep -E 'error|warning: unused|Error' || true
cmake --build "$build" -j"$(nproc)" >/dev/null   # fails loudly if the build failed
