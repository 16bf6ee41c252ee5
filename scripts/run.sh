#!/usr/bin/env bash
# Command 1: installs what is missing, builds Veridane01.scr and starts it
# full screen under Wine on this display. Extra arguments replace "/s".
# Without a display it runs the saver for a few seconds in an Xvfb and a Wine
# prefix of its own and saves screenshots of it under build/run/.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$VD_ROOT/scripts/build.sh"
if [ -z "${DISPLAY:-}" ]; then
  [ $# -eq 0 ] || echo "run.sh: no X display; showing the saver's first seconds instead of '$*'" >&2
  exec "$VD_ROOT/scripts/screenshots.sh" "$VD_BUILD/run"
fi
[ $# -gt 0 ] || set -- /s
exec wine "$VD_MINGW/bin/Veridane01.scr" "$@"
