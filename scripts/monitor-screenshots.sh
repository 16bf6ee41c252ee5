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
shots_name=monitor-screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
source "$VD_ROOT/scripts/saver-shots.sh"
shots_settings 3

# The heads on the X screen as WIDTHxHEIGHT+X+Y, the primary first.
head_geometry() {
  xrandr --listmonitors | sed -n "s|^ *[0-9]*: +$1[^ ]* \([0-9]*\)/[0-9]*x\([0-9]*\)/[0-9]*\(+[0-9]*+[0-9]*\) .*|\1x\2\3|p"
}
primary=$(head_geometry '\*')
[ -n "$primary" ] || shots_fail "no primary head in: $(xrandr --listmonitors)"
heads=("$primary" $(head_geometry '[^*]'))
# A photograph on the primary head: not the plain white root, not the black
# of a window not yet painted.
photograph_on_primary() {
  [ "$(convert "$1" -crop "$primary" +repage -colorspace gray -format '%[fx:standard_deviation>0.05]' info:)" = 1 ]
}

shots_start "$scr" photograph_on_primary
sleep 0.3
shoot "$work/shot.bmp"
# Each head's pixels in place on grey.
layers=()
for head in "${heads[@]}"; do
  layers+=(\( "$work/shot.bmp" -crop "$head" +repage \) -geometry "+${head#*+}" -composite)
done
convert -size "$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9x]*\) pixels.*/\1/p')" xc:gray40 \
  "${layers[@]}" "$out/screen_two_monitors.png" || shots_fail "cannot compose the picture"

shots_end
echo "$out/screen_two_monitors.png"
exit "$code"
