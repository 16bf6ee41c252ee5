#!/usr/bin/env bash
# The preview host of the end-to-end tests, with a stand-in child that ends
# once the window it was given is hidden or gone: the host's report of the
# hide, the child's exit code and how long it ran on.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
probe=("$VD_BIN/vd_win_tests.exe" --preview-probe)

for how in hide destroy; do
  options=(--hide-after 700 --timeout 5000)
  [ "$how" = destroy ] && options+=(--destroy)
  vd_preview_host "${options[@]}" -- "${probe[@]}"
  [ "$VD_EXIT" = 0 ] || vd_fail "$how: host exit code $VD_EXIT"
  [ "$VD_HOST_handle" -ne 0 ] || vd_fail "$how: no window"
  ((VD_HOST_hidden_at_ms >= 700)) || vd_fail "$how: hidden after $VD_HOST_hidden_at_ms ms"
  [ "$VD_HOST_child_exit" = 0 ] || vd_fail "$how: child exit code $VD_HOST_child_exit"
  ((VD_HOST_after_hide_ms >= 0 && VD_HOST_after_hide_ms < 500)) ||
    vd_fail "$how: child ended $VD_HOST_after_hide_ms ms after the hide"
done

# A handle that names no window: nothing to hide, the child ends at once.
vd_preview_host --handle 0 --timeout 5000 -- "${probe[@]}"
[ "$VD_EXIT" = 0 ] && [ "$VD_HOST_child_exit" = 0 ] || vd_fail "handle 0: host $VD_EXIT"
[ "$VD_HOST_after_hide_ms" = -1 ] && ((VD_HOST_ended_at_ms < 2000)) || vd_fail "handle 0: report"

# A window that stays visible keeps the child running until the time-out.
vd_preview_host --keep-visible --timeout 1500 -- "${probe[@]}"
[ "$VD_EXIT" = 3 ] && [ "$VD_HOST_timeout_ms" = 1500 ] || vd_fail "kept visible: host exit code $VD_EXIT"
echo "preview host: hide, destroy, no window and time-out reported"
