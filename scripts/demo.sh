#!/usr/bin/env bash
# Builds everything, then starts the tool against the simulated ECU on COM3 with a
# fresh install root; the simulator ends with the tool.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh"

demo=$(mktemp -d "${TMPDIR:-/tmp}/velnor-demo.XXXXXX")
root="$demo/root"   # seeded by the tool on its first start
"$build/ecusim-run" --root "$root" --com 3 >"$demo/ecusim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$demo"' EXIT

for _ in $(seq 100); do
  [ -s "$demo/ecusim.out" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "the simulated ECU did not start" >&2; exit 1; }
  sleep 0.05
done
echo "Simulated ECU on $(head -n1 "$demo/ecusim.out") (COM3); demo root $root"

VELNOR_ROOT="$root" "$build/velnor-tool"
