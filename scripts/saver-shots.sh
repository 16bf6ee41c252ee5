# Steps shared by the scripts that photograph the running saver: its settings,
# starting it and waiting for its first paint, ending it as a user would.
# Sourced after env.sh; the script sets shots_name (for its messages) and
# work (a folder of its own) first.

shots_fail() {
  echo "$shots_name: $*" >&2
  [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null
  exit 1
}

# Uncompressed, so that a capture takes a few milliseconds.
shoot() { import -window root -depth 8 "$1"; }

# shots_settings SECONDS: the saver's settings in the prefix, SECONDS a picture.
shots_settings() {
  local key='HKCU\Software\Zentrova\VQ_Veridane01' value
  for value in "Image time view=$1" "View Type=2" "Language=0"; do
    wine reg add "$key" /v "${value%=*}" /t REG_DWORD /d "${value#*=}" /f >/dev/null || exit 1
  done
}

# shots_start SCR PAINTED: runs SCR /s (its pid in saver) and returns once a
# capture of the screen, in $work/poll.bmp, passes the test PAINTED FILE.
shots_start() {
  wine "$1" /s &
  saver=$!
  local deadline=$(($(date +%s) + 30))
  until shoot "$work/poll.bmp" && "$2" "$work/poll.bmp"; do
    kill -0 "$saver" 2>/dev/null || shots_fail "the saver ended before its first paint"
    [ "$(date +%s)" -lt "$deadline" ] || shots_fail "no first paint within 30 s"
    sleep 0.1
  done
}

# shots_end: ends the saver with a move of the pointer of more than 30 pixels;
# its exit code in code.
shots_end() {
  xdotool mousemove_relative -- 100 100
  for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$saver" 2>/dev/null && shots_fail "the saver did not end after the pointer moved"
  wait "$saver"
  code=$?
}
