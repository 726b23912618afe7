#!/usr/bin/env bash
# Builds Lumetra and starts it. With no argument it starts with the simulated instrument;
# any argument is passed to the program (for example --port 1=/dev/ttyUSB0 to use a real one).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" --target lumetra
if [ $# -eq 0 ]; then set -- --simulate; fi
exec "$top/build/app/lumetra" "$@"
