#!/usr/bin/env bash
# Builds what the demo runs (the tool and the simulated ECU), then starts the tool
# against the simulated ECU on COM3: one with the 50-word data block, so that every page
# opens, the enrichment editor among them. The build says nothing unless it fails.
# The tool's window needs a desktop; without one, QT_QPA_PLATFORM=offscreen runs it
# headless (nothing shows; Ctrl+C ends it).
# The demo keeps its install root between runs, so a language chosen on the language
# page shows at the next start: $VELNOR_DEMO_ROOT, else ~/.local/share/velnor-demo
# (under $XDG_DATA_HOME when set). The simulator ends with the tool.
set -euo pipefail
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "The demo shows a window and needs a desktop (no DISPLAY or WAYLAND_DISPLAY is set)." >&2
  echo "Run it headless with: QT_QPA_PLATFORM=offscreen $0" >&2
  exit 1
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}

log=$(mktemp "${TMPDIR:-/tmp}/velnor-demo-build.XXXXXX")
if ! "$here/scripts/build.sh" velnor-tool ecusim-run >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "The build failed; its log is above." >&2
  exit 1
fi
rm -f "$log"

root=${VELNOR_DEMO_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/velnor-demo}
mkdir -p "$root"   # seeded by the tool on its first start
run=$(mktemp -d "${TMPDIR:-/tmp}/velnor-demo.XXXXXX")
"$build/ecusim-run" --root "$root" --com 3 --extended >"$run/ecusim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$run"' EXIT

for _ in $(seq 100); do
  [ -s "$run/ecusim.out" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "The simulated ECU did not start." >&2; exit 1; }
  sleep 0.05
done
echo "Simulated ECU on $(head -n1 "$run/ecusim.out") (COM3); demo root $root"

VELNOR_ROOT="$root" "$build/velnor-tool"
