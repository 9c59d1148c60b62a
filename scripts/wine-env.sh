# Sourced: sets up the Wine environment of a build tree and starts what it needs.
#   source scripts/wine-env.sh BUILD_DIR      then   wine_env_stop   when done.
# Starts Xvfb (unless a display is given in VELMO_DISPLAY) and a persistent wineserver for the
# tree's own prefix, and remembers their ids so that only these are stopped.
_velmo_build=$(cd "${1:?build dir}" && pwd)
export WINEPREFIX="$_velmo_build/wine/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# ALSA sink: everything played lands as raw PCM in this file (tests may point HOME elsewhere).
export VELMO_WINE_HOME="$_velmo_build/wine/home"
mkdir -p "$VELMO_WINE_HOME"
velmo_write_asoundrc() { # $1 = folder to hold .asoundrc, $2 = sink file
  printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' "$2" > "$1/.asoundrc"
}
velmo_write_asoundrc "$VELMO_WINE_HOME" "$_velmo_build/wine/sink.raw"
export HOME="$VELMO_WINE_HOME"
export XDG_RUNTIME_DIR="$_velmo_build/wine/run"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"

_velmo_started_xvfb=""
if [ -n "${VELMO_DISPLAY:-}" ]; then
  export DISPLAY="$VELMO_DISPLAY"
else
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    _velmo_started_xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  printf '[velmo] creating the Wine prefix (about 30 s, once per build tree)\n'
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  # No window manager runs under Xvfb: unmanaged windows close at once instead of after a 2 s wait.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
fi
# A warm, persistent server; the first Wine process's system services must not inherit our pipes.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

wine_env_stop() {
  wineserver -k </dev/null >/dev/null 2>&1 || true   # the server of this tree's own prefix only
  if [ -n "$_velmo_started_xvfb" ]; then kill "$_velmo_started_xvfb" 2>/dev/null || true; fi
  _velmo_started_xvfb=""
}
