#!/usr/bin/env bash
# Builds every fuzz/fuzz_*.cpp natively (clang, libFuzzer, AddressSanitizer, UBSan) into BUILD_DIR
# and runs each for a bounded time over a seed corpus of the generated fixtures. See README.md.
#   fuzz/run.sh BUILD_DIR [SECONDS]      (SECONDS per harness: default $VELMO_FUZZ_SECONDS or 30)
# Exits non-zero if a harness does not build or finds a crash, a leak or a hang; the input that did
# it is left in BUILD_DIR/crashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "${1:?BUILD_DIR}"
out=$(cd "$1" && pwd)
seconds=${2:-${VELMO_FUZZ_SECONDS:-30}}
say() { printf '[fuzz] %s\n' "$*"; }

# Seeds: the fixtures that the build made beside BUILD_DIR, else made here once.
seeds="$out/../fixtures"
if [ ! -d "$seeds" ]; then
  seeds="$out/seeds"
  if [ ! -d "$seeds" ]; then
    mkdir -p "$seeds.tmp"
    for maker in "$root"/tests/fixtures/make-*.sh; do bash "$maker" "$seeds.tmp" >/dev/null; done
    mv "$seeds.tmp" "$seeds"
  fi
fi

# field HARNESS NAME: the words after "// NAME:" in the harness's header comment.
field() { sed -n "s|^// $2:[[:space:]]*||p" "$1" | head -n 1; }

# build HARNESS BINARY: compiles the harness with the library files it names; skipped when up to date.
build() {
  local sources=() s
  for s in $(field "$1" sources); do sources+=("$root/soundlib/$s"); done
  if [ -x "$2" ] && [ -z "$(find "$1" "${sources[@]}" "$root/soundlib" "$root/fuzz" -newer "$2" \
                            \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | head -n 1)" ]; then
    return 0
  fi
  # shellcheck disable=SC2046
  clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Wall -Wno-ignored-attributes -I"$root/soundlib" -I"$root/soundlib/include" -I"$root/src" -I"$root/fuzz" \
    "$1" "${sources[@]}" $(field "$1" libs) -o "$2"
}

# corpus NAME HARNESS: the harness's working corpus, topped up with the seeds its "seeds:" globs pick.
corpus() {
  local dir="$out/corpus/$1" pattern
  mkdir -p "$dir"
  for pattern in $(field "$2" seeds); do
    find "$seeds" -maxdepth 1 -type f -name "$pattern" -exec cp -n {} "$dir/" \;
  done
  [ -n "$(field "$2" seeds)" ] || find "$seeds" -maxdepth 1 -type f -exec cp -n {} "$dir/" \;
  echo "$dir"
}

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
status=0
mkdir -p "$out/crashes" "$out/logs"
for harness in "$root"/fuzz/fuzz_*.cpp; do
  name=$(basename "$harness" .cpp)
  if ! build "$harness" "$out/$name" 2> "$out/logs/$name.build"; then
    say "$name: does not build"; cat "$out/logs/$name.build" >&2; status=1; continue
  fi
  dir=$(corpus "$name" "$harness")
  # Inputs that once crashed a harness stay as named cases in fuzz/regressions/NAME/.
  regressions=()
  if [ -d "$root/fuzz/regressions/$name" ]; then regressions=("$root/fuzz/regressions/$name"/*); fi
  if [ ${#regressions[@]} -gt 0 ] && ! "$out/$name" "${regressions[@]}" > "$out/logs/$name.regressions" 2>&1; then
    say "$name: a regression case fails"; tail -n 30 "$out/logs/$name.regressions" >&2; status=1
  fi
  say "$name: ${seconds} s over $(find "$dir" -type f | wc -l) inputs"
  if "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$out/crashes/$name-" "$dir" > "$out/logs/$name.log" 2>&1; then
    say "$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$') runs, no failure"
  else
    say "$name: FAILED (input in $out/crashes)"; tail -n 40 "$out/logs/$name.log" >&2; status=1
  fi
done
exit $status
