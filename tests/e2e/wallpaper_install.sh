#!/usr/bin/env bash
# The dialog's wallpaper export from the real Veridane01.scr where a user
# installs it: in a folder that the user may not write (the program then
# writes into the user's local application data, under the maker's and the
# program's names, and the wallpaper names that file), and in a folder named
# with letters outside code page 1252. Root writes into read-only folders, so
# the first case runs as an unprivileged system user with a Wine prefix of its
# own (created once, kept in the build folder).
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
[ "$(id -u)" -eq 0 ] || vd_fail "needs root to run a case as another user"

user=vd-saver
thumbnail=(64 189)  # img01, client coordinates of the dialog
wallpaper_button=(344 283)
cancel_button=(412 340)
file=Vd1img01.bmp

# wine_as USER PREFIX ARGS...: wine as that user in that prefix, on this display.
wine_as() {
  local who=$1 prefix=$2
  shift 2
  runuser -u "$who" -- env HOME="$prefix/home" WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all \
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES" DISPLAY="$DISPLAY" LANG="${LANG:-C.UTF-8}" "$@"
}

# export_wallpaper SCR [USER PREFIX]: opens the dialog of SCR (as USER in
# PREFIX when given), clicks the first thumbnail and the wallpaper button,
# and leaves the dialog open (VD_DIALOG_PID runs it, at VD_DIALOG_AT).
export_wallpaper() {
  local scr=$1 window="" left top
  if [ $# -eq 3 ]; then
    wine_as "$2" "$3" wine "$scr" /c >"$VD_TMP/dialog.out" 2>&1 &
  else
    wine "$scr" /c >"$VD_TMP/dialog.out" 2>&1 &
  fi
  VD_DIALOG_PID=$!
  vd_on_exit vd_stop "$VD_DIALOG_PID"
  window=$(vd_wait_window 15)
  [ -n "$window" ] || vd_fail "the dialog of $scr did not open"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  left=$X top=$Y
  VD_DIALOG_AT=("$X" "$Y")
  xdotool mousemove $((left + thumbnail[0])) $((top + thumbnail[1])) click 1
  sleep 0.5
  xdotool mousemove $((left + wallpaper_button[0])) $((top + wallpaper_button[1])) click 1
}

# wait_for_file PATH: up to 20 s.
wait_for_file() {
  for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.1; done
  vd_fail "no $1"
}

# The Wallpaper value that REG_EXPORT_FILE (as written by reg export) holds, in UTF-8.
wallpaper_of_export() {
  iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r' | sed -n 's/^"Wallpaper"="\(.*\)"$/\1/p' | sed 's/\\\\/\\/g'
}

close_dialog() {
  xdotool mousemove $((VD_DIALOG_AT[0] + cancel_button[0])) $((VD_DIALOG_AT[1] + cancel_button[1])) click 1
  vd_wait "$VD_DIALOG_PID" 10 || vd_fail "the dialog did not close"
}

# 1. Installed in a folder the user may not write.
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
uprefix="$VD_BUILD/wineprefix-$user"
if [ ! -f "$uprefix/.vd-ready" ]; then
  rm -rf "$uprefix"
  mkdir -p "$uprefix/home"
  chown -R "$user:" "$uprefix"
  DISPLAY= wine_as "$user" "$uprefix" wineboot -i >/dev/null 2>&1 || vd_fail "cannot create the prefix of $user"
  wine_as "$user" "$uprefix" wineserver -w
  touch "$uprefix/.vd-ready"
fi
vd_on_exit wine_as "$user" "$uprefix" wineserver -k
chmod 755 "$VD_TMP"
installed="$VD_TMP/installed"
mkdir "$installed"
cp "$VD_SCR" "$installed/"
chmod 555 "$installed"
if runuser -u "$user" -- touch "$installed/probe" 2>/dev/null; then vd_fail "$user may write $installed"; fi
users="$uprefix/drive_c/users"
find "$users" -depth -path '*/AppData/Local/Zentrova*' -exec rm -rf {} + 2>/dev/null || true
wine_as "$user" "$uprefix" wine reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /t REG_SZ /d '' /f >/dev/null 2>&1

export_wallpaper "$installed/Veridane01.scr" "$user" "$uprefix"
for _ in $(seq 200); do
  written=$(find "$users" -path "*/AppData/Local/Zentrova/Veridane 01/$file" -size +0 2>/dev/null | head -1)
  [ -n "$written" ] && break
  sleep 0.1
done
[ -n "$written" ] || vd_fail "no $file in the local application data of $user"
sleep 1
close_dialog
[ ! -e "$installed/$file" ] || vd_fail "a file was written beside the executable"
wine_as "$user" "$uprefix" wine reg export 'HKCU\Control Panel\Desktop' 'C:\desktop.reg' /y >/dev/null 2>&1
set_to=$(wallpaper_of_export "$uprefix/drive_c/desktop.reg")
rm -f "$uprefix/drive_c/desktop.reg"
expected=${written#"$uprefix/drive_c"}
expected="C:${expected//\//\\}"
[ "$set_to" = "$expected" ] || vd_fail "the wallpaper is \"$set_to\", not \"$expected\""
echo "read-only folder: $set_to"

# 2. A program folder named in Cyrillic and Greek, in the build's prefix.
vd_reg_keep 'Control Panel\Desktop' Wallpaper
folder="$VD_TMP/Заставка Ελλάδα"
mkdir "$folder"
cp "$VD_SCR" "$folder/"
export_wallpaper "$folder/Veridane01.scr"
wait_for_file "$folder/$file"
sleep 1
close_dialog
wine reg export 'HKCU\Control Panel\Desktop' "$(vd_winpath "$VD_TMP")\\desktop.reg" /y >/dev/null 2>&1
set_to=$(wallpaper_of_export "$VD_TMP/desktop.reg")
expected="Z:${folder//\//\\}\\$file"
[ "$set_to" = "$expected" ] || vd_fail "the wallpaper is \"$set_to\", not \"$expected\""
echo "folder outside code page 1252: $set_to"
