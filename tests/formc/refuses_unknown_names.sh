#!/usr/bin/env bash
# formc stops at an unknown class, property or handler with "file:line: ..."
# on stderr and a failing exit code, and leaves no stream behind (not even an
# earlier one), also at a property or event that another form class has but
# the form's own class does not; a sound description compiles.
# Usage: refuses_unknown_names.sh <formc> <scratch folder>
set -euo pipefail
formc=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"

describe() {  # describe <file> <line 3> <line 5>: a one-timer form with two lines replaced
  printf '%s\n' "object frm_ssView: Tfrm_ssView" "  Caption = 'x'" "$2" "  object tmrEspera: TTimer" "$3" "  end" "end" > "$dir/$1"
}

expect_error() {  # expect_error <file> <message>
  local status=0
  echo stale > "$dir/$1.bin"  # an earlier build's stream must not survive a broken description
  "$formc" "$dir/$1" "$dir/$1.bin" 2> "$dir/$1.err" || status=$?
  if [ "$status" -ne 1 ]; then echo "$1: exit code $status, expected 1"; exit 1; fi
  if ! grep -qxF "$2" "$dir/$1.err"; then echo "$1: expected \"$2\", got:"; cat "$dir/$1.err"; exit 1; fi
  if [ -e "$dir/$1.bin" ]; then echo "$1: a stream was left behind"; exit 1; fi
}

describe class.txt "  Color = clBlack" "    object inner: TTicker"
expect_error class.txt "$dir/class.txt:5: unknown class TTicker"
describe property.txt "  Colour = clBlack" "    Interval = 100"
expect_error property.txt "$dir/property.txt:3: frm_ssView.Colour: Tfrm_ssView has no property Colour"
describe handler.txt "  OnPaint = FormRepaint" "    Interval = 100"
expect_error handler.txt "$dir/handler.txt:3: frm_ssView.OnPaint: Tfrm_ssView publishes no handler FormRepaint"

# The dialog's font on the full-screen window, the full-screen window's
# activation event on the dialog.
describe font.txt "  Font.Name = 'Arial'" "    Interval = 100"
expect_error font.txt "$dir/font.txt:3: frm_ssView.Font.Name: Tfrm_ssView has no property Font.Name"
printf '%s\n' "object frmConfig: TfrmConfig" "  Caption = 'x'" "  OnActivate = FormCreate" "end" > "$dir/activate.txt"
expect_error activate.txt "$dir/activate.txt:3: frmConfig.OnActivate: TfrmConfig has no property OnActivate"

describe sound.txt "  OnPaint = FormPaint" "    OnTimer = tmrEsperaTimer"
"$formc" "$dir/sound.txt" "$dir/sound.bin"
[ "$(head -c 4 "$dir/sound.bin")" = "TPF0" ] || { echo "sound.txt: no form stream written"; exit 1; }
echo "formc: unknown names refused with file and line"
