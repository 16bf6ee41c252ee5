#!/usr/bin/env bash
# The real preview in a host's window: it runs while the window is visible
# and ends with exit code 0 within half a second after the host hides or
# destroys it, also in the middle of a cross-fade; a handle that names no
# window ends it at once.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"

# Display time 1 s, hidden after 700 ms: photograph 1 still stands. Display
# time 0: the preview cross-fades without a pause from its set-up on, so a
# hide after 1500 ms comes in the middle of a cross-fade.
for case in "1 700 hide" "0 1500 hide" "0 1500 destroy"; do
  read -r seconds after how <<<"$case"
  vd_settings "$seconds"
  options=(--hide-after "$after" --timeout 5000)
  [ "$how" = destroy ] && options+=(--destroy)
  vd_preview_host "${options[@]}" -- "$VD_SCR" >/dev/null
  [ "$VD_EXIT" = 0 ] || vd_fail "$how at $after ms: the preview did not end (host exit code $VD_EXIT)"
  [ "$VD_HOST_child_exit" = 0 ] || vd_fail "$how at $after ms: exit code $VD_HOST_child_exit"
  ((VD_HOST_after_hide_ms >= 0 && VD_HOST_after_hide_ms < 500)) ||
    vd_fail "$how at $after ms: ended $VD_HOST_after_hide_ms ms after the hide"
  echo "$how at $after ms (display time $seconds s): ended ${VD_HOST_after_hide_ms} ms later with 0"
done

vd_settings 1

# Handles that name no window: nothing to wait for.
for handle in 0 12345; do
  vd_preview_host --handle "$handle" --timeout 5000 -- "$VD_SCR" >/dev/null
  [ "$VD_EXIT" = 0 ] && [ "$VD_HOST_child_exit" = 0 ] || vd_fail "handle $handle: host $VD_EXIT"
  ((VD_HOST_ended_at_ms < 2000)) || vd_fail "handle $handle: ended after $VD_HOST_ended_at_ms ms"
done

# A window that stays visible keeps the preview running.
vd_preview_host --keep-visible --timeout 4000 -- "$VD_SCR" >/dev/null
[ "$VD_EXIT" = 3 ] || vd_fail "kept visible: the preview ended (host exit code $VD_EXIT)"
echo "preview: runs while visible, ends after a hide or destroy, and at once without a window"
