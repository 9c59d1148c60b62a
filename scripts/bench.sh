#!/usr/bin/env bash
# Decode benchmark (prints figures; passes or fails nothing). See bench/README.md.
#   scripts/bench.sh [BUILD_DIR]      (default: build; VELMO_BENCH_RUNS runs each, default 3)
# Makes a 10-minute 128 kbps MP3, a 10-minute q5 Vorbis and a 60-minute 128 kbps MP3 once (kept in
# BUILD_DIR/bench-media), then times, as medians: our decoders (decode_bench.exe under Wine) and
# the native `mpg123 -t` and `oggdec` on the same files, and the open of the 60-minute MP3 in
# memory through fmod.dll with FSOUND_MPEGACCURATE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$root/build}" && cd "${1:-$root/build}" && pwd)
runs=${VELMO_BENCH_RUNS:-3}
say() { printf '[bench] %s\n' "$*"; }

[ -x "$build/bin/decode_bench.exe" ] || bash "$root/scripts/build.sh" "$build"
[ -f "$build/bin/decode_bench.exe" ] || { echo "no decode_bench.exe in $build/bin (bench/ not in the build)" >&2; exit 1; }

media="$build/bench-media"
mkdir -p "$media"
if [ ! -f "$media/60min.mp3" ]; then
  say "making the test files (once, about a minute)"
  # Noise on the left, a sweep on the right: busy enough that the encoders use their bitrate.
  sox -n -r 44100 -c 2 -b 16 "$media/src.wav" synth 600 pinknoise sine 100-8000 vol 0.5
  lame --quiet -b 128 "$media/src.wav" "$media/10min.mp3" &
  lame --quiet -t -b 128 "$media/src.wav" "$media/part.mp3" &   # frames only, to be joined
  oggenc --quiet -q 5 -o "$media/10min.ogg" "$media/src.wav" &
  wait
  cat "$media/part.mp3" "$media/part.mp3" "$media/part.mp3" "$media/part.mp3" "$media/part.mp3" \
      "$media/part.mp3" > "$media/60min.mp3.tmp"
  mv "$media/60min.mp3.tmp" "$media/60min.mp3"
  rm -f "$media/src.wav" "$media/part.mp3"
fi

# native COMMAND...: median wall-clock seconds of the whole process over $runs runs.
native() {
  local times=() start end i
  for i in $(seq "$runs"); do
    start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p"
}

source "$root/scripts/wine-env.sh" "$build" >/dev/null
trap wine_env_stop EXIT
ours() { wine "$build/bin/decode_bench.exe" "$@" | tr -d '\r'; }

printf '\n%-24s %10s %9s %11s %9s %10s\n' "file" "ours (s)" "ours xRT" "native (s)" "native xRT" "ours/native"
row() { # row LABEL FILE NATIVE-COMMAND...
  local label=$1 file=$2; shift 2
  read -r _ t audio < <(ours decode "$runs" "$file")
  local n; n=$(native "$@" "$file")
  awk -v l="$label" -v t="$t" -v a="$audio" -v n="$n" \
    'BEGIN { printf "%-24s %10.3f %8.0fx %11.3f %9.0fx %10.2f\n", l, t, a / t, n, a / n, t / n }'
}
row "MP3 128 kbps, 10 min" "$media/10min.mp3" mpg123 -q -t
row "Vorbis q5, 10 min" "$media/10min.ogg" oggdec -Q -o /dev/null
read -r _ t ms < <(ours open "$runs" "$media/60min.mp3")
n=$(native mpg123 -q -t "$media/60min.mp3")
printf '\nopen of the 60-min MP3 in memory (FSOUND_MPEGACCURATE): %.3f s (length %d ms);' "$t" "$ms"
printf ' native mpg123 -t decodes all of it in %.3f s\n' "$n"
printf '(medians of %d runs; ours timed inside decode_bench.exe under Wine: open and decode to the end)\n' "$runs"
