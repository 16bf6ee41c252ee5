#!/usr/bin/env bash
# "/a [HWND]" calls the system's change-password entry once, for the
# screen-saver password and owned by the command line's window, then ends
# with exit code 0; a start-up error ends it before the entry is reached.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"

vd_install_system_dll "$VD_BIN/doubles/FakePasswordComponents.dll" MPR.DLL
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mpr=n"

# expect_calls ARGS... -- EVENT...: runs the saver with ARGS and compares the
# fake's record, one event a line, each from system32's MPR.DLL.
expect_calls() {
  local args=() events
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  vd_fake_record
  vd_run_scr 30 "${args[@]}" || vd_fail "${args[*]}: did not end"
  [ "$VD_EXIT" = 0 ] || vd_fail "${args[*]}: exit code $VD_EXIT"
  if vd_record_lines | cut -d' ' -f1 | grep -qiv '^c:\\windows\\system32\\mpr\.dll$'; then
    vd_fail "${args[*]}: a library other than system32's MPR.DLL recorded: $(vd_record_lines)"
  fi
  events=$(vd_record_lines | cut -d' ' -f2-)
  [ "$events" = "$(printf '%s\n' "$@")" ] || vd_fail "${args[*]}: recorded"$'\n'"$events"
  echo "${args[*]}: $(echo $events)"
}

expect_calls /a 132 -- attach "PwdChangePasswordA SCRSAVE 132 0 0" detach
expect_calls /a -- attach "PwdChangePasswordA SCRSAVE 0 0 0" detach
expect_calls -A:77 -- attach "PwdChangePasswordA SCRSAVE 77 0 0" detach

# A settings value of the wrong type escapes the start-up: the last-resort
# report (titled with the default title) and exit code 1, no dialog.
vd_reg_set 'Software\Zentrova\VQ_Veridane01' Language REG_SZ 1
vd_fake_record
vd_start "$VD_SCR" /a 132
vd_answer_message_box Veridane01 20 || vd_fail "no error report"
[[ $VD_BOX_TEXT == *"Invalid data type for 'Language'"* ]] || vd_fail "report: $VD_BOX_TEXT"
vd_wait "$VD_PID" 20 || vd_fail "did not end after the report"
[ "$VD_EXIT" = 1 ] || vd_fail "exit code $VD_EXIT after the report"
[ -z "$(vd_record_lines)" ] || vd_fail "the library was loaded: $(vd_record_lines)"
echo "start-up error: reported, exit code 1, no dialog"
