#!/usr/bin/env bash
# Veridane01.msi under Wine: a quiet install puts Veridane01.scr into the
# system folder and one entry into Programs and Features (name, maker,
# version, icon); the installed copy runs full screen and opens its dialog;
# the next version's package replaces it (its own Veridane01.scr, one build
# number later) and leaves one entry; a quiet
# uninstall leaves no file or key of ours but the user's settings;
# SETASSAVER=1 hands the installed file to desk.cpl,InstallScreenSaver.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"

msi=$VD_BIN/Veridane01.msi
next_msi=$VD_BIN/next/Veridane01.msi
next_scr=$VD_BIN/next/Veridane01.scr
installed=$VD_SYSTEM32/Veridane01.scr
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# property PACKAGE NAME: a value of the package's Property table.
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v p="$2" '$1 == p { print $2 }'; }
# entries: the names of the Uninstall keys whose DisplayName is ours, one a line.
entries() {
  wine reg query "$uninstall" /s 2>/dev/null | tr -d '\r' |
    awk -v name="$(property "$msi" ProductName)" '/^HKEY/ { sub(/.*\\/, ""); key = $0 }
      $1 == "DisplayName" { $1 = $2 = ""; sub(/^ +/, ""); if ($0 == name) print key }'
}
# entry_value KEY NAME: a value of one Uninstall key.
entry_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = $2 = ""; sub(/^ +/, ""); print }'; }
msiexec_quiet() {
  vd_run 120 msiexec "$@" /qn || vd_fail "msiexec $*: did not end"
  [ "$VD_EXIT" = 0 ] || vd_fail "msiexec $*: exit code $VD_EXIT"
}
# snapshot FILE: the prefix's files and registry keys (the registry as the
# wineserver saves it when it stops), without Wine's temporary files and the
# keys' time stamps.
snapshot() {
  wineserver -w
  {
    (cd "$WINEPREFIX" && find drive_c -path '*/Temp' -prune -o -print)
    sed -n 's/^\(\[.*\]\) [0-9]*$/\1/p' "$WINEPREFIX"/*.reg
  } | sort >"$1"
}

product_code=$(property "$msi" ProductCode)
next_code=$(property "$next_msi" ProductCode)
[ -n "$product_code" ] && [ "$product_code" != "$next_code" ] || vd_fail "product codes $product_code, $next_code"
! cmp -s "$VD_SCR" "$next_scr" || vd_fail "the next version's Veridane01.scr is this one's"

vd_install_system_dll "$VD_BIN/doubles/FakeDesk.dll" desk.cpl
vd_fake_record
vd_settings 30
snapshot "$VD_TMP/before"

# Install: the file, one entry that names us, the icon it shows.
msiexec_quiet /i "$(vd_winpath "$msi")"
cmp -s "$installed" "$VD_SCR" || vd_fail "system32 holds no Veridane01.scr equal to the build's"
[ "$(entries)" = "$product_code" ] || vd_fail "Uninstall entries: $(entries)"
key="$uninstall\\$product_code"
for value in "Publisher=$(property "$msi" Manufacturer)" "DisplayVersion=$(property "$msi" ProductVersion)"; do
  [ "$(entry_value "$key" "${value%%=*}")" = "${value#*=}" ] || vd_fail "${value%%=*}: $(entry_value "$key" "${value%%=*}")"
done
[ "$(property "$msi" ProductVersion)" = "$(sed -n 's/^#define VD_VERSION_TEXT "\(.*\)"$/\1/p' "$VD_SOURCE_DIR/resources/Version.h")" ] ||
  vd_fail "the package's version is not Version.h's"
icon="$WINEPREFIX/drive_c/windows/Installer/$product_code/$(property "$msi" ARPPRODUCTICON)"
[ "$(head -c 4 "$icon" | od -An -tx1 | tr -d ' ')" = 00000100 ] || vd_fail "no icon file at $icon"
echo "install: $installed, entry $product_code ($(entry_value "$key" DisplayName) $(entry_value "$key" DisplayVersion), $(entry_value "$key" Publisher)), icon"

# The installed copy runs full screen and ends on a move of the pointer...
VD_SCR=$installed
vd_start_saver
xdotool mousemove_relative -- 100 100
vd_wait "$VD_PID" 20 || vd_fail "the installed saver did not end after the pointer moved"
[ "$VD_EXIT" = 0 ] || vd_fail "the installed saver ended with $VD_EXIT"
# ...and opens its settings dialog.
vd_start "$installed" /c
dialog=$(vd_wait_window 20)
[ -n "$dialog" ] || vd_fail "the installed copy's dialog did not open within 20 s"
vd_running "$VD_PID" || vd_fail "the installed copy's dialog ended by itself"
vd_stop "$VD_PID"
echo "installed copy: /s ran and ended with 0, /c opened its dialog"

# Without SETASSAVER the installer leaves the user's screen saver alone.
[ -z "$(vd_record_lines)" ] || vd_fail "desk.cpl was called: $(vd_record_lines)"

# The next version replaces this one: one entry, the next version's.
msiexec_quiet /i "$(vd_winpath "$next_msi")"
[ "$(entries)" = "$next_code" ] || vd_fail "after the upgrade, Uninstall entries: $(entries)"
[ "$(entry_value "$uninstall\\$next_code" DisplayVersion)" = "$(property "$next_msi" ProductVersion)" ] ||
  vd_fail "after the upgrade, version $(entry_value "$uninstall\\$next_code" DisplayVersion)"
cmp -s "$installed" "$next_scr" || vd_fail "after the upgrade, system32 does not hold the next version's Veridane01.scr"
[ ! -e "$WINEPREFIX/drive_c/windows/Installer/$product_code" ] || vd_fail "the old version's icon folder is left"
echo "upgrade: one entry, $next_code ($(property "$next_msi" ProductVersion))"

# Uninstall: nothing of ours is left but the user's settings.
msiexec_quiet /x "$(vd_winpath "$next_msi")"
[ ! -e "$installed" ] || vd_fail "Veridane01.scr is left after the uninstall"
[ -z "$(entries)" ] || vd_fail "Uninstall entries left: $(entries)"
[ "$(wine reg query 'HKCU\Software\Zentrova\VQ_Veridane01' /v 'Image time view' 2>/dev/null | tr -d '\r' | awk '$1 == "Image" { print $NF }')" = 0x1e ] ||
  vd_fail "the user's settings went with the uninstall"
snapshot "$VD_TMP/after"
# Windows Installer's own folder and keys, which Windows has from the start,
# are made by the first install under Wine: only what lies in them is ours.
installer_own='^(drive_c/windows/Installer|\[Software\\\\(Classes\\\\Installer|Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer(\\\\UserData\\\\S-1-5-18)?)\\\\(Features|Products|UpgradeCodes|Components)\])$'
left=$(comm -13 "$VD_TMP/before" "$VD_TMP/after" | grep -Ev "$installer_own" || true)
[ -z "$left" ] || vd_fail "left after the uninstall:"$'\n'"$left"
echo "uninstall: no file, no entry, no key left; the settings key stays"

# SETASSAVER=1: desk.cpl's InstallScreenSaver gets the installed file (the
# installer does not wait for it).
msiexec_quiet /i "$(vd_winpath "$msi")" SETASSAVER=1
expected="InstallScreenSaver $(vd_winpath "$installed")"
for _ in $(seq 100); do vd_record_lines | grep -qiF "$expected" && break; sleep 0.1; done
vd_record_lines | grep -qixF "$(vd_winpath "$VD_SYSTEM32")\\desk.cpl $expected" ||
  vd_fail "SETASSAVER=1: desk.cpl recorded: $(vd_record_lines)"
msiexec_quiet /x "$(vd_winpath "$msi")"
[ ! -e "$installed" ] || vd_fail "Veridane01.scr is left after the second uninstall"
echo "SETASSAVER=1: $expected"
