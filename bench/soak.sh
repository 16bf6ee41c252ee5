#!/usr/bin/env bash
# Runs bin/vd_soak.exe of the mingw build (VD_WIN_BUILD_DIR, else build/mingw)
# under an Xorg with two heads (scripts/with-two-monitors.sh; VD_MONITORS
# changes the layout) with a display time of 1 s, and prints its samples:
# on the real Veridane01.scr /s, or with --in-process first the full-screen
# window inside the soak's own process, whose handle counts it gives too.
# The other arguments go to the tool (default --fades 200, about seven
# minutes).
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
if [ -z "${VD_SOAK_INSIDE:-}" ]; then
  exec env VD_SOAK_INSIDE=1 "$VD_ROOT/scripts/with-two-monitors.sh" "$0" "$@"
fi
export VD_WIN_BUILD_DIR=${VD_WIN_BUILD_DIR:-$VD_MINGW} VD_SOURCE_DIR=$VD_ROOT
source "$VD_ROOT/tests/e2e/lib.sh"
saver=$(vd_winpath "$VD_SCR")
if [ "${1:-}" = --in-process ]; then
  saver=$1
  shift
fi
[ $# -gt 0 ] || set -- --fades 200
fades=${2:-200}
vd_settings 1
vd_run $((fades * 4 + 60)) "$VD_BIN/vd_soak.exe" "$saver" "$@" ||
  { tr -d '\r' <"$VD_OUT"; vd_fail "the soak did not end in time"; }
tr -d '\r' <"$VD_OUT"
exit "$VD_EXIT"
