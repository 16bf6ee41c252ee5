#!/usr/bin/env bash
# The real preview in a host's window: it runs while the window is visible
# and ends with exit code 0 within half a second after the host hides or
# destroys it, also in the middle of a cross-fade; a handle that names no
# window ends it at once.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
key='Software\Zentrova\VQ_Veridane01'
vd_reg_set "$key" 'Image time view' REG_DWORD 1
vd_reg_set "$key" 'View Type' REG_DWORD 2
vd_reg_set "$key" 'Language' REG_DWORD 0

# Hidden after 700 ms: still still. After 1500 ms: the first cross-fade runs
# (it starts one second after the set-up and lasts about a second).
for case in "700 hide" "1500 hide" "1500 destroy"; do
  read -r after how <<<"$case"
  options=(--hide-after "$after" --timeout 5000)
  [ "$how" = destroy ] && options+=(--destroy)
  vd_preview_host "${options[@]}" -- "$VD_SCR" >/dev/null
  [ "$VD_EXIT" = 0 ] || vd_fail "$how at $after ms: the preview did not end (host exit code $VD_EXIT)"
  [ "$VD_HOST_child_exit" = 0 ] || vd_fail "$how at $after ms: exit code $VD_HOST_child_exit"
  ((VD_HOST_after_hide_ms >= 0 && VD_HOST_after_hide_ms < 500)) ||
    vd_fail "$how at $after ms: ended $VD_HOST_after_hide_ms ms after the hide"
  echo "$how at $after ms: ended ${VD_HOST_after_hide_ms} ms later with 0"
done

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
