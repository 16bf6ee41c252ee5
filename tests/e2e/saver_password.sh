#!/usr/bin/env bash
# The real "/s" with the system's screen-saver password: with
# "ScreenSaveUsePassword" 1 every qualifying input asks our fake PASSWORD.CPL
# in system32 (owned by the saver's window) and its answer decides, as it does
# for a value of another type; with the value 0 or missing the library is
# never loaded and the input ends the saver.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
vd_settings 60
vd_install_system_dll "$VD_BIN/doubles/FakePasswordComponents.dll" PASSWORD.CPL
cpl='c:\windows\system32\password.cpl'

# checked_owners: the owner window of each recorded check, after the record
# is checked to hold only whole rounds of system32's library.
checked_owners() {
  local line library event owner
  while read -r library event owner; do
    [ "${library,,}" = "$cpl" ] || vd_fail "a library other than system32's PASSWORD.CPL: $library"
    case $event in
      attach | detach) ;;
      VerifyScreenSavePwd) echo "$owner" ;;
      *) vd_fail "recorded: $event" ;;
    esac
  done < <(vd_record_lines)
}

# expect_rounds N: the record holds N loads, each one check and one release.
expect_rounds() {
  local expected="" owners
  for ((i = 0; i < $1; i++)); do expected+="attach VerifyScreenSavePwd detach "; done
  [ "$(vd_record_lines | awk '{ printf "%s ", $2 }')" = "$expected" ] || vd_fail "recorded:"$'\n'"$(vd_record_lines)"
  owners=$(checked_owners | sort -u)
  [ "$1" = 0 ] || { [ "$(wc -l <<<"$owners")" = 1 ] && [ "$owners" != 0 ]; } || vd_fail "owner windows: $owners"
}

# A check that refuses: the saver goes on, and the next input asks again.
vd_reg_set 'Control Panel\Desktop' ScreenSaveUsePassword REG_DWORD 1
export VD_FAKE_PASSWORD_ANSWER=0
vd_fake_record
vd_start_saver
for input in "key a" "click 1"; do
  # shellcheck disable=SC2086
  xdotool $input
  sleep 0.5
done
sleep 2  # an end would take this long under Wine without a window manager
vd_running "$VD_PID" || vd_fail "the saver ended although the check refused"
expect_rounds 2
vd_stop "$VD_PID"
echo "refused: two inputs, two checks, still running"

# A check that agrees ends the saver.
export VD_FAKE_PASSWORD_ANSWER=1
vd_fake_record
vd_start_saver
xdotool key a
vd_wait "$VD_PID" 10 || vd_fail "the saver did not end although the check agreed"
[ "$VD_EXIT" = 0 ] || vd_fail "exit code $VD_EXIT"
expect_rounds 1
echo "agreed: one check, ended with 0"

# A setting of another type counts as enabled: the check is asked, no error
# report stands in its way, and its agreement ends the saver.
vd_reg_set 'Control Panel\Desktop' ScreenSaveUsePassword REG_SZ 1
export VD_FAKE_PASSWORD_ANSWER=1
vd_fake_record
vd_start_saver
xdotool key a
vd_wait "$VD_PID" 10 || vd_fail "text setting: the saver did not end although the check agreed"
[ "$VD_EXIT" = 0 ] || vd_fail "text setting: exit code $VD_EXIT"
expect_rounds 1
echo "text setting: one check, ended with 0"

# No password enabled: the library is never loaded, even by a refusing fake.
export VD_FAKE_PASSWORD_ANSWER=0
for setting in 0 missing; do
  if [ "$setting" = missing ]; then
    vd_reg_delete 'Control Panel\Desktop' ScreenSaveUsePassword
  else
    vd_reg_set 'Control Panel\Desktop' ScreenSaveUsePassword REG_DWORD "$setting"
  fi
  vd_fake_record
  vd_start_saver
  xdotool key a
  vd_wait "$VD_PID" 10 || vd_fail "setting $setting: the saver did not end"
  [ "$VD_EXIT" = 0 ] || vd_fail "setting $setting: exit code $VD_EXIT"
  expect_rounds 0
  echo "setting $setting: ended with 0, library never loaded"
done
