#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default: build): everything, or only the targets named.
#   scripts/build.sh [BUILD_DIR [TARGET...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
bash "$root/scripts/build-deps.sh"
printf '[velmo] building into %s\n' "$build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$build" -j"$(nproc)" "${targets[@]}" >"$build/build.log" 2>&1; then
  grep -E 'error|Error' "$build/build.log" | head -n 40
  echo "[velmo] build failed; the whole log is $build/build.log" >&2
  exit 1
fi
