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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

key='HKCU\Software\Zentrova\VQ_Veridane01'
for value in "Image time view=$display_time" "View Type=2" "Language=0"; do
  wine reg add "$key" /v "${value%=*}" /t REG_DWORD /d "${value#*=}" /f >/dev/null || exit 1
done

now_ms() { date +%s%3N; }
# Uncompressed, so that a capture takes a few milliseconds.
shoot() { import -window root -depth 8 "$1"; }
# Root-mean-square difference of two pictures, 0 (same) to 1.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
brighter_than() { [ "$(convert "$1" -format '%[fx:mean>'"$2"']' info:)" = 1 ]; }
fail() {
  echo "screenshots: $*" >&2
  kill "$saver" 2>/dev/null
  exit 1
}

wine "$scr" /s &
saver=$!

# The first paint: the screen stops being black.
deadline=$(( $(now_ms) + 30000 ))
until shoot "$work/poll.bmp" && brighter_than "$work/poll.bmp" 0.02; do
  kill -0 "$saver" 2>/dev/null || fail "the saver ended before its first paint"
  [ "$(now_ms)" -lt "$deadline" ] || fail "no first paint within 30 s"
  sleep 0.1
done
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
awk -v s="$best_score" 'BEGIN { exit !(s > 0.02) }' || fail "no frame between photographs 1 and 2 was seen"

convert "$work/first.bmp" "$out/screen_first_frame.png"
convert "$best" "$out/screen_mid_fade.png"

# A move of more than 30 pixels ends the saver.
xdotool mousemove_relative -- 100 100
for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
kill -0 "$saver" 2>/dev/null && fail "the saver did not end after the pointer moved"
wait "$saver"
code=$?
echo "$out/screen_first_frame.png"
echo "$out/screen_mid_fade.png"
exit "$code"
