#!/usr/bin/env bash
# The configuration dialog on the real Veridane01.scr: what each way of
# closing it, and what is typed or stepped into the display time, leaves in
# the registry. Clicks go to client coordinates of the dialog's X window
# (Xvfb has no window manager, so it has no frame).
set -euo pipefail
source "$VD_SOURCE_DIR/scripts/env.sh"
scr="$VD_WIN_BUILD_DIR/bin/Veridane01.scr"
key='HKCU\Software\Zentrova\VQ_Veridane01'
pid=""

fail() { echo "FAIL: $*"; exit 1; }
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wine reg delete "$key" /f >/dev/null 2>&1 || true; }
trap cleanup EXIT

clear_key() { wine reg delete "$key" /f >/dev/null 2>&1 || true; }
store() { wine reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null; }
# The stored value in decimal, or "none".
stored() {
  local hex
  hex=$(wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$0 ~ n {print $NF}') || true
  [ -n "$hex" ] && echo $((hex)) || echo none
}

open_dialog() {
  wine "$scr" /c >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^(Veridane|Pradelia) 01$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the dialog did not open"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  left=$X top=$Y
}
click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; sleep 0.3; }
# Under Xvfb the dialog is active once clicked: a click on the banner first.
press() { click 200 60; xdotool key "$1"; sleep 0.3; }
# Waits up to 10 s for the dialog's process to end.
closed() {
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || { pid=""; return 0; }; sleep 0.1; done
  fail "the dialog is still open"
}
title() { xdotool getwindowname "$window"; }

ok_button=(331 340)
cancel_button=(412 340)
configuration_tab=(118 309)
spanish=(84 248)
time_field=(210 269)
spin_up=(236 263)
spin_down=(236 274)

# No key: OK stores the defaults that the dialog shows.
clear_key
open_dialog
click "${ok_button[@]}"; closed
[ "$(stored 'Image time view')/$(stored 'View Type')/$(stored Language)" = "10/2/0" ] || fail "OK stored $(stored 'Image time view')/$(stored 'View Type')/$(stored Language)"

# Cancel, Esc and closing the window write nothing.
for way in cancel escape close; do
  clear_key
  open_dialog
  case $way in
    cancel) click "${cancel_button[@]}" ;;
    escape) press Escape ;;
    close) press alt+F4 ;;  # the system menu's Close, as the close box sends it
  esac
  closed
  [ "$(stored Language)" = none ] || fail "$way stored something"
done

# Stored times outside 10..999 show limited, and OK writes that.
for stored_shown in 5:10 5000:999; do
  clear_key
  store 'Image time view' "${stored_shown%:*}"; store 'View Type' 0; store Language 0
  open_dialog
  click "${ok_button[@]}"; closed
  [ "$(stored 'Image time view')" = "${stored_shown#*:}" ] || fail "${stored_shown%:*} came back as $(stored 'Image time view')"
  [ "$(stored 'View Type')" = 0 ] || fail "view type $(stored 'View Type')"
done

# The display-time field: the field emptied, then typed ("-" types nothing),
# then stepped (up/down click the spin buttons, Up/Down are the arrow keys),
# then OK. A step past a limit shows in the step back: 999 up then Down
# saves 998, 10 down then Up saves 11.
while read -r typed steps saved; do
  clear_key
  open_dialog
  click "${configuration_tab[@]}"
  click "${time_field[@]}"
  xdotool key End BackSpace BackSpace BackSpace
  [ "$typed" = - ] || xdotool type "$typed"
  for step in ${steps//,/ }; do
    case $step in
      up) click "${spin_up[@]}" ;;
      down) click "${spin_down[@]}" ;;
      Up | Down) xdotool key "$step"; sleep 0.2 ;;
    esac
  done
  click "${ok_button[@]}"; closed
  [ "$(stored 'Image time view')" = "$saved" ] || fail "typed $typed, stepped $steps: OK saved $(stored 'Image time view')"
done <<'CASES'
5 - 10
- - 10
999 up,Down 998
999 Up,down 998
10 down,Up 11
10 Down,up 11
- up 11
- Up 11
CASES

# Spanish retitles at once; Cancel keeps English stored, OK stores 1.
for finish in cancel ok; do
  clear_key
  store Language 0
  open_dialog
  click "${configuration_tab[@]}"
  click "${spanish[@]}"
  [ "$(title)" = "Pradelia 01" ] || fail "the title is $(title)"
  if [ $finish = cancel ]; then click "${cancel_button[@]}"; else click "${ok_button[@]}"; fi
  closed
  expected=$([ $finish = cancel ] && echo 0 || echo 1)
  [ "$(stored Language)" = "$expected" ] || fail "$finish left language $(stored Language)"
done
echo "config dialog: OK, Cancel, Esc, close box, the display-time field and the language switch store as they should"
