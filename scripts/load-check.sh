#!/usr/bin/env bash
# The suite under load: runs the whole suite five times in a row while a second copy of
# it runs alongside, over and over, as load; both with twice as many tests at once as
# the machine has cores. Stops at the first run that fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$((2 * $(nproc)))

setsid bash -c "while :; do ctest --test-dir '$build' -j$jobs >/dev/null 2>&1; done" &
load=$!
trap 'kill -- -"$load" 2>/dev/null || true' EXIT

for run in 1 2 3 4 5; do
  start=$(date +%s)
  if ! ctest --test-dir "$build" -j"$jobs" --output-on-failure >"$build/load-check-run$run.log" 2>&1; then
    echo "run $run of 5 failed under load; see $build/load-check-run$run.log" >&2
    exit 1
  fi
  echo "run $run of 5 passed under load in $(( $(date +%s) - start )) s"
done
