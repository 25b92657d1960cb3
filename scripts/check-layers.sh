#!/usr/bin/env bash
# The tool's folders are layers; a file includes only its own folder and the layers
# below it:  platform <- link <- ui <- settings <- calibration <- shell.
# Prints which folder includes which (and how often), names every include that goes
# up or sideways, and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform link ui settings calibration shell)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

bad=0
declare -A count
for from in "${layers[@]}"; do
  from_rank=$(rank "$from")
  while IFS=: read -r file target; do
    to=${target%%/*}
    to_rank=$(rank "$to")
    [ "$to_rank" -lt 0 ] && continue
    count[$from,$to]=$(( ${count[$from,$to]:-0} + 1 ))
    if [ "$to_rank" -gt "$from_rank" ]; then
      echo "UP: $file includes $target"
      bad=1
    fi
  done < <(grep -o '^#include "[^"]*"' "$from"/*.h "$from"/*.cpp 2>/dev/null |
           sed 's/#include "\(.*\)"/\1/')
done

echo "includes between folders (from -> to: files' include lines):"
for from in "${layers[@]}"; do
  line="  $from ->"
  for to in "${layers[@]}"; do
    [ -n "${count[$from,$to]:-}" ] && line+=" $to:${count[$from,$to]}"
  done
  echo "$line"
done
if [ "$bad" -ne 0 ]; then
  echo "FAIL: an include goes against the layers" >&2
  exit 1
fi
echo "OK: every include goes to the file's own folder or a layer below it"
