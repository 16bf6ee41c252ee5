#!/usr/bin/env bash
# Which input ends the real "/s" (exit code 0, no password enabled) and which
# leaves it running: a character key, any of the three buttons, or the
# pointer more than 30 pixels from where it stood at the start in either axis.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
vd_settings 60
record_checks() { vd_record_lines | grep -c ' VerifyScreenSavePwd ' || true; }

# The saver starts with the pointer at (400, 300). Each row: the verdict and
# the xdotool command.
keeps_running=(
  "mousemove 430 330"   # 30 right, 30 down
  "mousemove 370 270"   # 30 left, 30 up
  "mousemove 420 320"   # 20 away and back, many times
  "mousemove 400 300"
  "mousemove 420 320"
  "mousemove 400 300"
  "key Shift_L"
  "key Control_L"
  "key F5"
  "key Tab"
  "key Left"
  "click 4"             # the wheel
  "click 5"
  "key Alt_L"
)
ends=(
  "mousemove 431 300"
  "mousemove 400 331"
  "mousemove 369 300"
  "mousemove 400 269"
  "key a"
  "key Escape"
  "key Return"
  "key space"
  "click 1"
  "click 2"
  "click 3"
)

# One saver takes every input that must leave it running, in turn. Its end
# takes Wine two seconds without a window manager, but an input that would
# end it asks the password check at once: with a check that refuses, the
# fake's record tells which input did.
vd_install_system_dll "$VD_BIN/doubles/FakePasswordComponents.dll" PASSWORD.CPL
vd_reg_set 'Control Panel\Desktop' ScreenSaveUsePassword REG_DWORD 1
export VD_FAKE_PASSWORD_ANSWER=0
vd_fake_record
vd_start_saver
for input in "${keeps_running[@]}"; do
  # shellcheck disable=SC2086
  xdotool $input
  sleep 0.3
  [ "$(record_checks)" = 0 ] || vd_fail "\"$input\" asked the password check"
done
# The inputs reached a window that takes input: a letter asks.
xdotool key a
for _ in $(seq 50); do [ "$(record_checks)" = 0 ] || break; sleep 0.1; done
[ "$(record_checks)" = 1 ] || vd_fail "a letter after the inputs was not checked once: $(vd_record_lines)"
vd_running "$VD_PID" || vd_fail "the saver ended"
vd_stop "$VD_PID"
echo "kept running: ${keeps_running[*]}"

vd_settings 60

# A saver of its own for each input that ends it.
for input in "${ends[@]}"; do
  vd_start_saver
  # shellcheck disable=SC2086
  xdotool $input
  vd_wait "$VD_PID" 10 || vd_fail "\"$input\" did not end the saver"
  [ "$VD_EXIT" = 0 ] || vd_fail "\"$input\": exit code $VD_EXIT"
  echo "$input: ended with 0"
done
