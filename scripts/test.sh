#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the GoogleTest suites under
# Wine and Xvfb (program, sound library, end to end), then the native fuzzers for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_BUILD:-$root/build}
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/build.sh" "$build"

source "$root/scripts/wine-env.sh" "$build"
trap wine_env_stop EXIT
status=0
printf '[velmo] running the test suites under Wine\n'
(cd "$build" && ctest --output-on-failure -j"${VELMO_TEST_JOBS:-4}" --timeout 600) || status=1
if [ -x "$root/fuzz/run.sh" ]; then
  printf '[velmo] fuzzing the parsers\n'
  bash "$root/fuzz/run.sh" "$build/fuzz" || status=1
fi
exit $status
