#!/usr/bin/env bash
# Runs the built Veridane01.scr /s for a few seconds in an Xvfb and a Wine
# prefix of its own (a display time of 3 seconds there, nobody's settings
# touched), saves the screen after the first paint and in the middle of the
# first cross-fade into <folder>, prints their paths and ends with the
# saver's exit code. Usage: screenshots.sh <folder>
set -uo pipefail
source "$(dirname "$0")/env.sh"
[ $# -eq 1 ] || { echo "usage: $0 <folder>" >&2; exit 2; }
out=$(realpath -m "$1")

if [ -z "${VD_SHOTS_INSIDE:-}" ]; then
  export WINEPREFIX="$VD_BUILD/run/wineprefix"
  "$VD_ROOT/scripts/wineprefix.sh" || exit 1
  exec env -u DISPLAY VD_SHOTS_INSIDE=1 VD_XVFB_SCREEN=1024x768x24 \
    "$VD_ROOT/scripts/with-display.sh" "$0" "$out"
fi

scr="$VD_MINGW/bin/Veridane01.scr"
display_time=3
shots_name=screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
source "$VD_ROOT/scripts/saver-shots.sh"
shots_settings $display_time

now_ms() { date +%s%3N; }
# Root-mean-square difference of two pictures, 0 (same) to 1.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
# The first paint: the screen stops being black.
first_paint() { [ "$(convert "$1" -format '%[fx:mean>0.02]' info:)" = 1 ]; }

shots_start "$scr" first_paint
painted=$(now_ms)
sleep 0.3
shoot "$work/first.bmp"

# The first cross-fade starts one display time after the first activation
# and lasts about a second: capture from shortly before it until it is over
# (before the next one) and keep the frame farthest from both of its ends.
sleep $((display_time - 1))
n=0
while [ "$(now_ms)" -lt $(( painted + display_time * 1000 + 2000 )) ]; do
  shoot "$work/burst-$(printf %03d $n).bmp"
  n=$((n + 1))
done
last="$work/burst-$(printf %03d $((n - 1))).bmp"
best="" best_score=0
for shot in "$work"/burst-*.bmp; do
  score=$(awk -v a="$(difference "$shot" "$work/first.bmp")" -v b="$(difference "$shot" "$last")" \
    'BEGIN { print (a < b ? a : b) }')
  if awk -v s="$score" -v t="$best_score" 'BEGIN { exit !(s > t) }'; then best=$shot best_score=$score; fi
done
awk -v s="$best_score" 'BEGIN { exit !(s > 0.02) }' || shots_fail "no frame between photographs 1 and 2 was seen"

convert "$work/first.bmp" "$out/screen_first_frame.png"
convert "$best" "$out/screen_mid_fade.png"

shots_end
echo "$out/screen_first_frame.png"
echo "$out/screen_mid_fade.png"
exit "$code"
