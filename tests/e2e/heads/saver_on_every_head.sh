#!/usr/bin/env bash
# The real "/s" on an X server with several heads (run inside
# scripts/with-two-monitors.sh; VD_MONITORS is the layout, the primary first,
# the second head the one the pointer stands on): after the first paint every
# head shows exactly its own first frame as the saver composes it for that
# head's size; the cross-fade runs on all heads in step; a head moved and
# resized with xrandr gets its frames composed anew at its new size and
# place; a 20-pixel move on the second head (left of or above the primary,
# at negative coordinates) keeps the saver running, a click there ends it.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
# Long enough that the frames composed anew after a change of the heads
# stand for a while (the tick that finds the change starts no cross-fade).
display_time=5
vd_settings "$display_time"

# The heads in Windows coordinates; X has its origin at the virtual screen's
# top-left corner.
declare -a W H X Y
for head in $VD_MONITORS; do
  [[ $head =~ ^([0-9]+)x([0-9]+)@(-?[0-9]+),(-?[0-9]+)$ ]] || vd_fail "not WIDTHxHEIGHT@X,Y: $head"
  W+=("${BASH_REMATCH[1]}") H+=("${BASH_REMATCH[2]}") X+=("${BASH_REMATCH[3]}") Y+=("${BASH_REMATCH[4]}")
done
((${#W[@]} >= 2)) || vd_fail "needs two heads or more: $VD_MONITORS"
left=0 top=0
for i in "${!W[@]}"; do
  ((X[i] < left)) && left=${X[i]}
  ((Y[i] < top)) && top=${Y[i]}
done
read -r root_w root_h < <(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
crop() { echo "${W[$1]}x${H[$1]}+$((X[$1] - left))+$((Y[$1] - top))"; }

# Each head's first pair as the saver composes it, in a process of its own,
# and how far apart the two are (the mean difference of their bytes).
declare -a span
references() {
  vd_run 60 "$VD_BIN/vd_win_tests.exe" --monitor-frames "$(vd_winpath "$VD_TMP")" || vd_fail "no reference frames"
  [ "$VD_EXIT" = 0 ] || vd_fail "reference frames: $(cat "$VD_OUT")"
  local i
  for i in "${!W[@]}"; do
    [ "$(identify -format %wx%h "$VD_TMP/first$i.bmp")" = "${W[i]}x${H[i]}" ] ||
      vd_fail "head $i's reference frame is $(identify -format %wx%h "$VD_TMP/first$i.bmp"), not ${W[i]}x${H[i]}"
    vd_raw_rgb "$VD_TMP/first$i.bmp" "$VD_TMP/first$i.rgb"
    vd_raw_rgb "$VD_TMP/second$i.bmp" "$VD_TMP/second$i.rgb"
    span[i]=$(convert -size "${W[i]}x${H[i]}" -depth 8 "rgb:$VD_TMP/first$i.rgb" "rgb:$VD_TMP/second$i.rgb" \
      -compose difference -composite -format '%[fx:mean]' info:)
    awk -v s="${span[i]}" 'BEGIN { exit !(s > 0.02) }' || vd_fail "head $i's two photographs hardly differ (${span[i]})"
  done
}
references

shot="$VD_TMP/shot.rgb"
# shoot: the screen, each head's part of it as $VD_TMP/head<i>.rgb, and in
# VD_PROGRESS how far each head has come from its first frame toward its
# second, 0 to 1 (its mean difference from the first against the span), in
# one pass, so that captures come quickly during a cross-fade.
shoot() {
  vd_shoot "$shot"
  local args=() i
  for i in "${!W[@]}"; do
    args+=(\( -clone 0 -crop "$(crop "$i")" +repage -write "rgb:$VD_TMP/head$i.rgb" -size "${W[i]}x${H[i]}"
      "rgb:$VD_TMP/first$i.rgb" -compose difference -composite -format "%[fx:mean/${span[i]}] " -write info:
      +delete \))
  done
  VD_PROGRESS=$(convert -size "${root_w}x${root_h}" -depth 8 "rgb:$shot" "${args[@]}" null:)
}
# every_head_shows FRAME: each head byte for byte its own FRAME (first, second).
every_head_shows() {
  local i
  for i in "${!W[@]}"; do cmp -s "$VD_TMP/head$i.rgb" "$VD_TMP/$1$i.rgb" || return 1; done
}
shoot_until_every_head_shows() {
  local deadline=$(($(vd_now_ms) + $2 * 1000))
  while shoot && ! every_head_shows "$1"; do
    vd_running "$saver" || vd_fail "the saver ended before every head showed its $1 frame"
    (($(vd_now_ms) < deadline)) || {
      local i
      for i in "${!W[@]}"; do cmp -s "$VD_TMP/head$i.rgb" "$VD_TMP/$1$i.rgb" || echo "head $i ($(crop "$i")) differs" >&2; done
      vd_fail "not every head showed its $1 frame within $2 s"
    }
  done
}

# The pointer in the middle of the second head, where the show starts.
px=$((X[1] + W[1] / 2 - left)) py=$((Y[1] + H[1] / 2 - top))
xdotool mousemove "$px" "$py"
vd_start "$VD_SCR" /s
saver=$VD_PID  # VD_PID names each later program that vd_run starts
shoot_until_every_head_shows first 20
echo "every head shows its first frame: $VD_MONITORS"

# The cross-fade: every capture between the first and the second frames finds
# all heads at the same stage (one step of 5 % apart at most, as the worker
# shows the heads one after another, and a little for the measure).
deadline=$(($(vd_now_ms) + (display_time + 10) * 1000))
between=0
until shoot && every_head_shows second; do
  vd_running "$saver" || vd_fail "the saver ended during the cross-fade"
  (($(vd_now_ms) < deadline)) || vd_fail "not every head showed its second frame within $((display_time + 10)) s"
  every_head_shows first && continue
  read -r -a progress <<<"$VD_PROGRESS"
  echo "cross-fade: ${progress[*]}"
  awk -v p="${progress[*]}" 'BEGIN { n = split(p, a, " "); for (i = 2; i <= n; i++) { d = a[i] - a[1];
    if (d > 0.09 || d < -0.09) exit 1 } }' || vd_fail "the heads are not in step: ${progress[*]}"
  awk -v p="${progress[0]}" 'BEGIN { exit !(p > 0.03 && p < 0.97) }' && between=$((between + 1))
done
((between >= 2)) || vd_fail "only $between captures fell inside the cross-fade"
echo "every head shows its second frame; $between captures inside the cross-fade found the heads in step"

# The second head moves and shrinks (a head switched off would end Wine's
# server); the bounding box stays, so X's origin stays where Windows's
# virtual screen begins. At the next display-time tick the window follows,
# and photograph 2 stands at the new sizes until the tick after.
output=$(xrandr --listmonitors | awk -v g="$(crop 1)" 'NR > 1 { h = $3; gsub(/\/[0-9]+/, "", h); if (h == g) { print $NF; exit } }')
[ -n "$output" ] || vd_fail "no X output for head 1: $(xrandr --listmonitors)"
nw=$((W[1] * 3 / 4 / 8 * 8)) nh=$((H[1] * 3 / 4))
mode="${nw}x${nh}_moved"
xrandr --newmode "$mode" 20 "$nw" $((nw + 8)) $((nw + 16)) $((nw + 32)) "$nh" $((nh + 1)) $((nh + 2)) $((nh + 3))
xrandr --addmode "$output" "$mode"
xrandr --output "$output" --mode "$mode" --pos "$((X[1] - left))x$((Y[1] - top + H[1] - nh))"
Y[1]=$((Y[1] + H[1] - nh)) W[1]=$nw H[1]=$nh
references
shoot_until_every_head_shows second 20
echo "after the change every head shows its frames composed anew: head 1 now $(crop 1)"

# On the second head, at negative coordinates, where the pointer still
# stands: 20 pixels away and back keeps the saver running; a click ends it.
for step in "20 0" "-20 20" "0 -20" "-20 -20" "20 20"; do
  xdotool mousemove_relative -- $step
  sleep 0.2
done
sleep 1
vd_running "$saver" || vd_fail "a move of 20 pixels on the second head ended the saver"
xdotool click 1
vd_wait "$saver" 10 || vd_fail "the saver did not end after a click on the second head"
[ "$VD_EXIT" = 0 ] || vd_fail "exit code $VD_EXIT"
echo "20 pixels on the second head kept the saver running; a click there ended it"
