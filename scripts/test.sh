#!/usr/bin/env bash
# Builds and runs the whole test suite headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# The tests mostly wait for the line, using a core about a sixth of the time: twice as
# many at once as there are cores (the concurrency scripts/load-check.sh proves), unless
# CTEST_PARALLEL_LEVEL says otherwise.
ctest --test-dir "$build" --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$((2 * $(nproc)))}" "$@"
