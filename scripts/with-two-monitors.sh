#!/usr/bin/env bash
# Runs a command on an X server with several monitors, as Windows programs
# under Wine see them: Xorg with its dummy driver, one output per head.
#
#   with-two-monitors.sh COMMAND...
#
# VD_MONITORS lists the heads in Windows screen coordinates, the primary
# first at 0,0, each as WIDTHxHEIGHT@X,Y; by default a 1024x768 primary and
# an 800x600 head left of it: "1024x768@0,0 800x600@-800,0" (Wine then
# reports the second one at (-800,0)-(0,600)). Any sizes work (a portrait
# 600x800, a head above at 0,-768). The root is white, so a head that no
# window covers shows white.
#
# The command runs with DISPLAY set to that server, VD_MONITORS to the layout
# (so that a test can compare) and WINEPREFIX to a prefix of its own
# (VD_MONITORS_PREFIX, by default build/wineprefix-monitors, created on first
# use), held under a lock for the whole run: Wine reads the
# monitors when the prefix's wineserver starts, so it is restarted before the
# command and stopped after it, and no other program may share it meanwhile.
# The X server (started as root, which Xorg needs) is stopped when the
# command ends; the command's exit code is passed on.
set -uo pipefail
source "$(dirname "$0")/env.sh"
[ $# -ge 1 ] || { echo "usage: $0 COMMAND..." >&2; exit 2; }

export VD_MONITORS=${VD_MONITORS:-1024x768@0,0 800x600@-800,0}
monitors=$VD_MONITORS
export WINEPREFIX=${VD_MONITORS_PREFIX:-$VD_BUILD/wineprefix-monitors}

work=$(mktemp -d)
xorg="" command="" watchdog="" holding=""
# Ends the prefix's programs: those of its wineserver, and the Windows
# programs that a crashed wineserver leaves behind (Wine 8 crashes when a
# head is switched off while it runs). Only while this run holds the prefix.
end_prefix_programs() {
  wineserver -k >/dev/null 2>&1
  local p
  for p in /proc/[0-9]*; do
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    tr '\0' '\n' <"$p/cmdline" 2>/dev/null | head -n 1 | grep -qE '^[A-Za-z]:\\|/wine' && kill -9 "${p#/proc/}"
  done 2>/dev/null
}
cleanup() {
  [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null
  [ -n "$command" ] && kill "$command" 2>/dev/null
  [ -n "$holding" ] && end_prefix_programs
  [ -n "$xorg" ] && kill "$xorg" 2>/dev/null && wait "$xorg" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
fail() { echo "with-two-monitors: $*" >&2; exit 1; }

# The heads in X's coordinates: X has no negative positions, so the whole
# layout moves right and down until its top-left corner is at 0,0.
heads=()
for head in $monitors; do
  [[ $head =~ ^([0-9]+)x([0-9]+)@(-?[0-9]+),(-?[0-9]+)$ ]] || fail "not WIDTHxHEIGHT@X,Y: $head"
  heads+=("${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}")
done
[ ${#heads[@]} -ge 1 ] && [ ${#heads[@]} -le 16 ] || fail "one to sixteen heads"
read -r _ _ px py <<<"${heads[0]}"
[ "$px" -eq 0 ] && [ "$py" -eq 0 ] || fail "the primary (the first head) must be at 0,0"
left=0 top=0 right=0 bottom=0
for head in "${heads[@]}"; do
  read -r w h x y <<<"$head"
  ((x < left)) && left=$x
  ((y < top)) && top=$y
  ((x + w > right)) && right=$((x + w))
  ((y + h > bottom)) && bottom=$((y + h))
done
width=$((right - left)) height=$((bottom - top))

# One Monitor section per head, each with a mode line of its own size (about
# 60 Hz, inside the wide sync ranges), bound to output DUMMY<i>.
config="$work/xorg.conf"
{
  echo 'Section "ServerFlags"'
  echo '  Option "AutoAddDevices" "false"'
  echo '  Option "AutoAddGPU" "false"'
  echo '  Option "DontVTSwitch" "true"'
  echo 'EndSection'
  echo 'Section "Device"'
  echo '  Identifier "dummy"'
  echo '  Driver "dummy"'
  echo "  VideoRam $((width * height * 4 / 1024 + 4096))"
  for i in "${!heads[@]}"; do echo "  Option \"Monitor-DUMMY$i\" \"head$i\""; done
  echo 'EndSection'
  for i in "${!heads[@]}"; do
    read -r w h x y <<<"${heads[i]}"
    htotal=$((w + 32)) vtotal=$((h + 3))
    clock=$(awk -v t=$((htotal * vtotal)) 'BEGIN { printf "%.2f", t * 60 / 1e6 }')
    echo 'Section "Monitor"'
    echo "  Identifier \"head$i\""
    echo '  HorizSync 5.0 - 1000.0'
    echo '  VertRefresh 5.0 - 200.0'
    echo "  Modeline \"${w}x${h}\" $clock $w $((w + 8)) $((w + 16)) $htotal $h $((h + 1)) $((h + 2)) $vtotal"
    echo "  Option \"PreferredMode\" \"${w}x${h}\""
    echo "  Option \"Position\" \"$((x - left)) $((y - top))\""
    if [ "$i" -eq 0 ]; then echo '  Option "Primary" "true"'; else echo '  Option "Enable" "true"'; fi
    echo 'EndSection'
  done
  echo 'Section "Screen"'
  echo '  Identifier "screen"'
  echo '  Device "dummy"'
  echo '  DefaultDepth 24'
  echo '  SubSection "Display"'
  echo '    Depth 24'
  echo "    Virtual $width $height"
  echo '  EndSubSection'
  echo 'EndSection'
} >"$config"

mkdir -p "$(dirname "$WINEPREFIX")"
exec 8>"$WINEPREFIX.lock"
flock -n 8 || { echo "with-two-monitors: waiting for another run in $WINEPREFIX" >&2; flock 8; }
holding=1
"$VD_ROOT/scripts/wineprefix.sh" 8>&- || fail "no Wine prefix at $WINEPREFIX"

# The display number is taken under the same lock as the Xvfb displays', so
# that two runs side by side never pick the same one.
exec 9>/tmp/vd-display.lock
flock 9
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xorg ":$n" -config "$config" -logfile "$work/xorg.log" -noreset -nolisten tcp \
    -novtswitch -sharevts -wr >/dev/null 2>&1 8>&- 9>&- &
  xorg=$!
  export DISPLAY=":$n"
  break
done
[ -n "$xorg" ] || fail "no free display number in 90..120"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  kill -0 "$xorg" 2>/dev/null || break
  sleep 0.1
done
flock -u 9
exec 9>&-
xdpyinfo >/dev/null 2>&1 || { cat "$work/xorg.log" >&2; fail "Xorg did not start on $DISPLAY"; }
listed=$(xrandr --listmonitors | sed -n 's/^Monitors: //p')
[ "$listed" = "${#heads[@]}" ] || { xrandr --listmonitors >&2; fail "Xorg shows $listed heads, not ${#heads[@]}"; }

end_prefix_programs
wineserver -w
# In the background, so that a signal to this script ends it and cleans up.
"$@" <&0 8>&- &
command=$!
# Should this script be killed outright (no trap, no cleanup runs), the
# command and the X server end with it, and so do the prefix's programs
# unless another run has taken the prefix meanwhile.
script=$$
(
  while kill -0 "$script" 2>/dev/null; do sleep 1; done
  kill "$command"
  grep -q Xorg "/proc/$xorg/cmdline" && kill "$xorg"
  rm -rf "$work"
  exec 8>"$WINEPREFIX.lock"
  flock -n 8 && end_prefix_programs
) >/dev/null 2>&1 <&- 8>&- &
watchdog=$!
wait "$command"
status=$?
command=""
exit "$status"
