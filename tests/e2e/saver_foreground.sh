#!/usr/bin/env bash
# Another program taking the foreground from the real "/s" (a topmost window
# of tests/win/tools/TakeForeground made the foreground window) is input: with
# no password the saver ends with 0; with a check that refuses it asks our
# fake PASSWORD.CPL and stays, the foreground window and on top again. (Under
# Wine without a window manager the other program's window takes the
# foreground a second time as the saver takes it back, which asks again.)
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
vd_settings 60
vd_install_system_dll "$VD_BIN/doubles/FakePasswordComponents.dll" PASSWORD.CPL
saver='Veridane 01'

# take_foreground WAIT_MS: runs the tool; its report in VD_TAKEN.
take_foreground() {
  VD_TAKEN=$(timeout 30 wine "$VD_BIN/TakeForeground.exe" "$1" | tr -d '\r') || vd_fail "TakeForeground failed: $VD_TAKEN"
  echo "$VD_TAKEN" | sed 's/^/  /'
  [ "$(reported taken)" = 1 ] || vd_fail "the other program did not get the foreground"
}
reported() { sed -n "s/^$1=//p" <<<"$VD_TAKEN"; }

vd_start_saver
take_foreground 500
vd_wait "$VD_PID" 10 || vd_fail "the saver did not end when another program took the foreground"
[ "$VD_EXIT" = 0 ] || vd_fail "exit code $VD_EXIT"
echo "no password: ended with 0"

vd_reg_set 'Control Panel\Desktop' ScreenSaveUsePassword REG_DWORD 1
export VD_FAKE_PASSWORD_ANSWER=0
vd_fake_record
vd_start_saver
take_foreground 2000
vd_running "$VD_PID" || vd_fail "the saver ended although the check refused"
checks=$(vd_record_lines | grep -c ' VerifyScreenSavePwd ' || true)
[ "$checks" -ge 1 ] && [ "$checks" -le 2 ] || vd_fail "$checks checks: $(vd_record_lines)"
[ "$(reported foreground)" = "$saver" ] || vd_fail "the foreground stayed with \"$(reported foreground)\""
[ "$(reported on_top)" = "$saver" ] || vd_fail "on top stayed \"$(reported on_top)\""
vd_stop "$VD_PID"
echo "refused: $checks check(s), the saver is the foreground window and on top again"
