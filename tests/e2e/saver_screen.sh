#!/usr/bin/env bash
# The real "/s" on the screen: after the first paint the screen is exactly
# photograph 1 as the saver composes it (stretched, watermark included); it
# stays so for one display time, then the first cross-fade brings photograph
# 2. A second "/s" beside it ends at once with exit code 0, showing nothing.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
display_time=3
vd_settings "$display_time"

# The reference frames, composed in a process of their own at the screen's size.
vd_run 60 "$VD_BIN/vd_win_tests.exe" --first-frames "$(vd_winpath "$VD_TMP/first.bmp")" \
  "$(vd_winpath "$VD_TMP/second.bmp")" || vd_fail "no reference frames"
[ "$VD_EXIT" = 0 ] || vd_fail "reference frames: $(cat "$VD_OUT")"
# The watermark, yellow text, in the top-left corner of the frame.
yellow=$(convert "$VD_TMP/first.bmp" -alpha off -crop 260x40+0+0 +repage -fill black +opaque '#FFFF00' \
  -fill white -opaque '#FFFF00' -format '%[fx:round(mean*w*h)]' info:)
((yellow > 100)) || vd_fail "the first frame has no watermark ($yellow yellow pixels)"
vd_raw_rgb "$VD_TMP/first.bmp" "$VD_TMP/first.rgb"
vd_raw_rgb "$VD_TMP/second.bmp" "$VD_TMP/second.rgb"
shot="$VD_TMP/shot.rgb"
# Byte for byte: the frames reach the 24-bit screen unchanged.
shows() { cmp -s "$shot" "$VD_TMP/$1.rgb"; }

# shoot_until FRAME SECONDS: captures the screen until it shows FRAME; the
# time of that capture in VD_SEEN_AT (ms). Fails on time-out or when the saver ends.
shoot_until() {
  local deadline=$(($(vd_now_ms) + $2 * 1000)) at
  while at=$(vd_now_ms) && vd_shoot "$shot" && ! shows "$1"; do
    vd_running "$VD_PID" || vd_fail "the saver ended before showing the $1 frame"
    (($(vd_now_ms) < deadline)) || vd_fail "the screen did not show the $1 frame within $2 s"
  done
  VD_SEEN_AT=$at
}

# Captured from the start on, so that the first paint is seen within one capture.
xdotool mousemove 400 300
vd_start "$VD_SCR" /s
started=$(vd_now_ms)
shoot_until first 20
painted=$VD_SEEN_AT
echo "first frame on the screen $((painted - started)) ms after the start"

# Still until the first cross-fade: every capture shows the first frame.
while at=$(vd_now_ms) && vd_shoot "$shot" && shows first; do
  ((at - painted < display_time * 1000 + 3000)) || vd_fail "no cross-fade within $((display_time + 3)) s"
done
changed=$((at - painted))
# The timer starts at the first activation, before the first paint, and a
# capture under load may see that paint late: no cross-fade may begin before
# one display time after the start, nor long before one after the paint.
(($(vd_now_ms) - started >= display_time * 1000)) ||
  vd_fail "the screen changed $((at - started)) ms after the start"
((changed >= display_time * 1000 - 1000)) || vd_fail "the screen changed ${changed} ms after the first paint"
echo "the first cross-fade began ${changed} ms after the first paint (display time ${display_time} s)"
shoot_until second 5
echo "photograph 2 stood whole $((VD_SEEN_AT - painted - changed)) ms after the cross-fade began"

xdotool mousemove 500 400
vd_wait "$VD_PID" 10 || vd_fail "the saver did not end after the pointer moved"
[ "$VD_EXIT" = 0 ] || vd_fail "exit code $VD_EXIT"

# A second saver while one runs: no cross-fade for a minute, so the screen
# must stay as it is.
vd_settings 60
vd_start_saver
first_pid=$VD_PID
shoot_until first 20
begun=$(vd_now_ms)
vd_run_scr 10 /s || vd_fail "the second saver did not end"
took=$(($(vd_now_ms) - begun))
[ "$VD_EXIT" = 0 ] || vd_fail "the second saver's exit code: $VD_EXIT"
((took < 5000)) || vd_fail "the second saver took $took ms to end"
echo "the second saver ended with 0 after $took ms"
vd_shoot "$shot"
shows first || vd_fail "the screen changed while the second saver ran"
vd_running "$first_pid" || vd_fail "the first saver ended"
[ "$(xdotool search --onlyvisible --name '^Veridane 01$' | wc -l)" = 1 ] || vd_fail "more than one saver window"
xdotool key x
vd_wait "$first_pid" 10 || vd_fail "the first saver did not end after a key"
[ "$VD_EXIT" = 0 ] || vd_fail "exit code $VD_EXIT"
