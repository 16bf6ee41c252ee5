#!/usr/bin/env bash
# Command 1: installs what is missing, builds Veridane01.scr and starts it
# full screen under Wine on this display. Extra arguments replace "/s".
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$VD_ROOT/scripts/build.sh"
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display. Start one (for example: Xvfb :1 -screen 0 1280x1024x24 &" >&2
  echo "        export DISPLAY=:1) or run from a desktop session, then run this again." >&2
  exit 2
fi
[ $# -gt 0 ] || set -- /s
exec wine "$VD_MINGW/bin/Veridane01.scr" "$@"
