#!/usr/bin/env bash
# Installs what is missing, builds velmo.exe and fmod.dll, and runs the player under Wine.
# With a display (DISPLAY set) the window appears there; without one it runs under Xvfb for a few
# seconds and leaves a screenshot, whose path it prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_BUILD:-$root/build}
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" "$build" velmo fmod
[ -n "${DISPLAY:-}" ] && export VELMO_DISPLAY="$DISPLAY"
source "$root/scripts/wine-env.sh" "$build"
trap wine_env_stop EXIT
cd "$build/bin"
if [ -n "${VELMO_DISPLAY:-}" ]; then
  printf '[velmo] starting velmo.exe on %s\n' "$DISPLAY"
  wine velmo.exe "$@"
else
  shot="$build/velmo-screenshot.png"
  printf '[velmo] no display: running velmo.exe under Xvfb for a screenshot\n'
  wine explorer /desktop=velmo,1024x768 velmo.exe "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep "${VELMO_RUN_SECONDS:-8}"
  import -window root "$shot"
  kill "$pid" 2>/dev/null || true
  printf '[velmo] screenshot: %s\n' "$shot"
fi
