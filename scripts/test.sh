#!/usr/bin/env bash
# Builds Lumetra and runs every test. Windows are tested under Qt's offscreen platform: no X server is needed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$top/build" && ctest --output-on-failure -j"$(nproc)" "$@"
