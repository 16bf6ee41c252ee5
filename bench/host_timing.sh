#!/usr/bin/env bash
# Runs bin/vd_host_timing.exe of the mingw build (VD_WIN_BUILD_DIR, else
# build/mingw) under Wine, in an Xvfb of its own when no display is set, with
# a display time of 30 s in the build's Wine prefix (put back afterwards), and
# prints its figures. Arguments go to the tool (for example --still-ms 1000
# --fades 1 for a quick run).
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
if [ -z "${DISPLAY:-}" ]; then exec "$VD_ROOT/scripts/with-display.sh" "$0" "$@"; fi
export VD_WIN_BUILD_DIR=${VD_WIN_BUILD_DIR:-$VD_MINGW} VD_SOURCE_DIR=$VD_ROOT
source "$VD_ROOT/tests/e2e/lib.sh"
vd_settings 30
vd_run 120 "$VD_BIN/vd_host_timing.exe" "$@" || vd_fail "the timing did not end within 120 s"
tr -d '\r' <"$VD_OUT"
exit "$VD_EXIT"
