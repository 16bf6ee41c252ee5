#!/usr/bin/env bash
# Runs a command with an X display: the caller's, or an Xvfb of our own that
# is stopped (with the prefix's wineserver) when the command ends. The Xvfb's
# screen is VD_XVFB_SCREEN (width x height x depth).
set -uo pipefail
source "$(dirname "$0")/env.sh"
started=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$started" ] && kill "$started" 2>/dev/null && wait "$started" 2>/dev/null
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  # The number is taken under a lock, so two runs side by side never pick the
  # same one; the lock is held until the Xvfb has claimed it (its lock file),
  # not until it answers, so that many runs start at once.
  exec 9>/tmp/vd-display.lock
  flock 9
  for n in $(seq 90 250); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${VD_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 9>&- &
    started=$!
    until [ -e "/tmp/.X$n-lock" ] || ! kill -0 "$started" 2>/dev/null; do sleep 0.01; done
    kill -0 "$started" 2>/dev/null && { export DISPLAY=":$n"; break; }
    started=""
  done
  flock -u 9
  exec 9>&-
  [ -n "$started" ] || { echo "with-display: no Xvfb could be started" >&2; exit 1; }
  for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "with-display: the Xvfb on $DISPLAY does not answer" >&2; exit 1; }
fi
"$@"
