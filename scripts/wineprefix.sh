#!/usr/bin/env bash
# Creates the build's own 32-bit Wine prefix once; later runs reuse it.
set -euo pipefail
source "$(dirname "$0")/env.sh"
if [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/.vd-ready" ]; then exit 0; fi
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
DISPLAY= wineboot -i >/dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.vd-ready"
