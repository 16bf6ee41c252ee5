# Shared steps of the end-to-end scripts, sourced after `set -euo pipefail`.
# Needs VD_WIN_BUILD_DIR and VD_SOURCE_DIR (CTest sets both). Everything a
# script changes in the Wine prefix is put back when the script exits.
source "$VD_SOURCE_DIR/scripts/env.sh"

VD_BIN="$VD_WIN_BUILD_DIR/bin"
VD_SCR="$VD_BIN/Veridane01.scr"
VD_SYSTEM32="$WINEPREFIX/drive_c/windows/system32"
VD_TMP=$(mktemp -d)
VD_CLEANUP=()

# vd_on_exit COMMAND...: runs the command when the script exits, the last
# registered first.
vd_on_exit() { VD_CLEANUP+=("$(printf '%q ' "$@")"); }

vd_cleanup() {
  local i
  for ((i = ${#VD_CLEANUP[@]} - 1; i >= 0; i--)); do eval "${VD_CLEANUP[i]}" >/dev/null 2>&1 || true; done
  rm -rf "$VD_TMP"
}
trap vd_cleanup EXIT

vd_fail() { echo "FAIL: $*" >&2; exit 1; }

# vd_winpath PATH: the Windows form of a Unix path.
vd_winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# vd_reg_keep KEY NAME: the value NAME of HKEY_CURRENT_USER\KEY is put back
# as it was when the script exits (the whole key is saved the first time).
declare -A VD_SAVED_KEYS=()
vd_reg_keep() {
  local key="HKCU\\$1"
  if [ -z "${VD_SAVED_KEYS[$key]:-}" ]; then
    VD_SAVED_KEYS[$key]=1
    if wine reg query "$key" >/dev/null 2>&1; then
      local backup="$VD_TMP/key${#VD_SAVED_KEYS[@]}.reg"
      wine reg export "$key" "$(vd_winpath "$backup")" /y >/dev/null 2>&1 || vd_fail "cannot save $key"
      vd_on_exit wine reg import "$(vd_winpath "$backup")"
    else
      vd_on_exit wine reg delete "$key" /f
    fi
  fi
  vd_on_exit wine reg delete "$key" /v "$2" /f
}

# vd_reg_set KEY NAME TYPE DATA: sets a value below HKEY_CURRENT_USER for the
# rest of the script, e.g. vd_reg_set 'Control Panel\Desktop'
# ScreenSaveUsePassword REG_DWORD 1.
vd_reg_set() {
  vd_reg_keep "$1" "$2"
  wine reg add "HKCU\\$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 || vd_fail "cannot set $1\\$2"
}

# vd_reg_delete KEY NAME: removes a value, if there, for the rest of the script.
vd_reg_delete() {
  vd_reg_keep "$1" "$2"
  wine reg delete "HKCU\\$1" /v "$2" /f >/dev/null 2>&1 || true
}

# vd_install_system_dll SOURCE NAME: puts SOURCE into the prefix's system32
# as NAME; a file there of the same name in any case is moved aside and put
# back at exit. Wine prefers its builtin DLLs: a fake MPR.DLL needs
# WINEDLLOVERRIDES with "mpr=n" for the program that should load it.
vd_install_system_dll() {
  local source=$1 name=$2 existing aside="$VD_TMP/aside"
  mkdir -p "$aside"
  existing=$(find "$VD_SYSTEM32" -maxdepth 1 -iname "$name" -print -quit)
  if [ -n "$existing" ]; then
    mv "$existing" "$aside/"
    vd_on_exit mv "$aside/$(basename "$existing")" "$existing"
  fi
  cp "$source" "$VD_SYSTEM32/$name"
  vd_on_exit rm -f "$VD_SYSTEM32/$name"
}

# vd_fake_record: names a fresh file for the fake system libraries
# (tests/win/doubles) to record into; vd_record_lines prints it, CR removed.
vd_fake_record() {
  VD_RECORD="$VD_TMP/record.txt"
  : >"$VD_RECORD"
  export VD_FAKE_RECORD
  VD_FAKE_RECORD=$(vd_winpath "$VD_RECORD")
}
vd_record_lines() { tr -d '\r' <"$VD_RECORD"; }

# vd_start PROGRAM ARGS...: starts a Windows program under Wine in the
# background: its pid in VD_PID, the file with its output in VD_OUT. It is
# ended at exit if it still runs.
VD_STARTS=0
vd_start() {
  VD_STARTS=$((VD_STARTS + 1))
  VD_OUT="$VD_TMP/out.$VD_STARTS"
  wine "$@" >"$VD_OUT" 2>&1 &
  VD_PID=$!
  vd_on_exit vd_stop "$VD_PID"
}

# vd_stop PID: ends a program of ours that still runs (only a job of this
# shell: an ended one's pid may belong to another process by now).
vd_stop() {
  jobs -p | grep -qx "$1" || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# vd_wait PID SECONDS: waits for the program to end; its exit code in
# VD_EXIT. On time-out it is ended, VD_EXIT is empty and the call fails.
vd_wait() {
  local pid=$1 deadline=$((SECONDS + $2))
  VD_EXIT=""
  while kill -0 "$pid" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
      vd_stop "$pid"
      echo "time-out: process $pid still ran after $2 s" >&2
      return 1
    fi
    sleep 0.1
  done
  VD_EXIT=0
  wait "$pid" || VD_EXIT=$?
}

# vd_run SECONDS PROGRAM ARGS...: vd_start, then vd_wait.
vd_run() {
  local seconds=$1
  shift
  vd_start "$@"
  vd_wait "$VD_PID" "$seconds"
}

# vd_run_scr SECONDS ARGS...: runs Veridane01.scr with the arguments.
vd_run_scr() {
  local seconds=$1
  shift
  vd_run "$seconds" "$VD_SCR" "$@"
}

# vd_answer_message_box CAPTION SECONDS: waits for a message box with that
# caption, presses OK and puts its text into VD_BOX_TEXT; fails on time-out.
vd_answer_message_box() {
  local out
  out=$(wine "$VD_BIN/AnswerBox.exe" "$1" "$(($2 * 1000))" | tr -d '\r') || {
    echo "no message box \"$1\" within $2 s" >&2
    return 1
  }
  VD_BOX_TEXT=${out#text=}
}

# vd_preview_host OPTIONS... -- PROGRAM ARGS...: runs tests/win/tools/PreviewHost
# and sets VD_HOST_<key> from each key=value line of its report (for example
# VD_HOST_child_exit, VD_HOST_after_hide_ms); VD_EXIT is its exit code.
vd_preview_host() {
  local out line
  VD_EXIT=0
  out=$(wine "$VD_BIN/PreviewHost.exe" "$@" | tr -d '\r') || VD_EXIT=$?
  while IFS= read -r line; do
    [[ $line =~ ^([a-z_]+)=(-?[0-9]+)$ ]] && printf -v "VD_HOST_${BASH_REMATCH[1]}" '%s' "${BASH_REMATCH[2]}"
  done <<<"$out"
  echo "$out"
}

vd_now_ms() { date +%s%3N; }

# vd_settings SECONDS: the saver's settings for the rest of the script
# (display time SECONDS, stretched, English), and no screen-saver password.
vd_settings() {
  local key='Software\Zentrova\VQ_Veridane01'
  vd_reg_set "$key" 'Image time view' REG_DWORD "$1"
  vd_reg_set "$key" 'View Type' REG_DWORD 2
  vd_reg_set "$key" 'Language' REG_DWORD 0
  vd_reg_delete 'Control Panel\Desktop' ScreenSaveUsePassword
}

# vd_wait_window SECONDS: the first shown window titled "Veridane 01", polled
# for up to SECONDS; empty when none came. Polled rather than `search --sync`,
# which gives up on the X error of a window that Wine destroys mid-search.
vd_wait_window() {
  local deadline=$(($(vd_now_ms) + $1 * 1000)) window
  while :; do
    window=$(xdotool search --onlyvisible --name '^Veridane 01$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] || (($(vd_now_ms) >= deadline)) && break
    sleep 0.1
  done
  echo "$window"
}

# vd_start_saver: puts the pointer at (400, 300), starts Veridane01.scr /s
# (VD_PID, as vd_start) and waits for its window to be shown: its X window
# in VD_WINDOW, focused, as keys go to the window under the pointer's focus.
vd_start_saver() {
  xdotool mousemove 400 300
  vd_start "$VD_SCR" /s
  VD_WINDOW=$(vd_wait_window 20)
  [ -n "$VD_WINDOW" ] || vd_fail "the saver's window was not shown within 20 s"
  timeout 10 xdotool windowfocus --sync "$VD_WINDOW" || vd_fail "cannot focus the saver's window"
}

# vd_running PID: whether a program started by vd_start still runs.
vd_running() { kill -0 "$1" 2>/dev/null; }

# vd_shoot FILE: the whole screen as raw RGB bytes, 3 a pixel, rows top-down
# (a few tens of milliseconds, and byte-for-byte comparable with cmp).
vd_shoot() { import -window root -depth 8 "rgb:$1"; }

# vd_raw_rgb BMP FILE: a picture as the same raw bytes as vd_shoot gives.
vd_raw_rgb() { convert "$1" -alpha off -depth 8 "rgb:$2"; }
