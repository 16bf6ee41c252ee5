#!/usr/bin/env bash
# Runs the built Veridane01.scr /s on two heads (scripts/with-two-monitors.sh,
# VD_MONITORS changes the layout) in a Wine prefix of its own under build/run
# (a display time of 3 seconds there, nobody's settings touched), saves the
# whole desktop after the first paint as <folder>/screen_two_monitors.png,
# prints its path and ends with the saver's exit code. A head that no window
# covers shows white; what lies on no head is grey.
# Usage: monitor-screenshots.sh <folder>
set -uo pipefail
source "$(dirname "$0")/env.sh"
[ $# -eq 1 ] || { echo "usage: $0 <folder>" >&2; exit 2; }
out=$(realpath -m "$1")

if [ -z "${VD_SHOTS_INSIDE:-}" ]; then
  exec env VD_SHOTS_INSIDE=1 VD_MONITORS_PREFIX="$VD_BUILD/run/wineprefix-monitors" \
    "$VD_ROOT/scripts/with-two-monitors.sh" "$0" "$out"
fi

scr="$VD_MINGW/bin/Veridane01.scr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
fail() {
  echo "monitor-screenshots: $*" >&2
  kill "$saver" 2>/dev/null
  exit 1
}

key='HKCU\Software\Zentrova\VQ_Veridane01'
for value in "Image time view=3" "View Type=2" "Language=0"; do
  wine reg add "$key" /v "${value%=*}" /t REG_DWORD /d "${value#*=}" /f >/dev/null || exit 1
done

# The heads on the X screen as WIDTHxHEIGHT+X+Y, the primary first.
head_geometry() {
  xrandr --listmonitors | sed -n "s|^ *[0-9]*: +$1[^ ]* \([0-9]*\)/[0-9]*x\([0-9]*\)/[0-9]*\(+[0-9]*+[0-9]*\) .*|\1x\2\3|p"
}
primary=$(head_geometry '\*')
[ -n "$primary" ] || fail "no primary head in: $(xrandr --listmonitors)"
heads=("$primary" $(head_geometry '[^*]'))
shoot() { import -window root -depth 8 "$1"; }
# A photograph on the primary head: not the plain white root, not the black
# of a window not yet painted.
photograph_on_primary() {
  [ "$(convert "$1" -crop "$primary" +repage -colorspace gray -format '%[fx:standard_deviation>0.05]' info:)" = 1 ]
}

wine "$scr" /s &
saver=$!
deadline=$(( $(date +%s) + 30 ))
until shoot "$work/poll.bmp" && photograph_on_primary "$work/poll.bmp"; do
  kill -0 "$saver" 2>/dev/null || fail "the saver ended before its first paint"
  [ "$(date +%s)" -lt "$deadline" ] || fail "no first paint within 30 s"
  sleep 0.1
done
sleep 0.3
shoot "$work/shot.bmp"
# Each head's pixels in place on grey.
layers=()
for head in "${heads[@]}"; do
  layers+=(\( "$work/shot.bmp" -crop "$head" +repage \) -geometry "+${head#*+}" -composite)
done
convert -size "$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9x]*\) pixels.*/\1/p')" xc:gray40 \
  "${layers[@]}" "$out/screen_two_monitors.png" || fail "cannot compose the picture"

# A move of more than 30 pixels ends the saver.
xdotool mousemove_relative -- 100 100
for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
kill -0 "$saver" 2>/dev/null && fail "the saver did not end after the pointer moved"
wait "$saver"
code=$?
echo "$out/screen_two_monitors.png"
exit "$code"
