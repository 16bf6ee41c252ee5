#!/usr/bin/env bash
# Creates the build's own 32-bit Wine prefix once; later runs reuse it.
set -euo pipefail
source "$(dirname "$0")/env.sh"
if [ ! -f "$WINEPREFIX/.vd-ready" ]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  DISPLAY= wineboot -i >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vd-ready"
fi
# "MS Shell Dlg 2" is substituted by Tahoma: give the prefix Wine's own.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
for f in /usr/share/wine/fonts/tahoma*.ttf; do
  [ -f "$fonts/$(basename "$f")" ] || cp "$f" "$fonts/"
done
# A display of other pixels per inch (VD_LOGPIXELS): Wine takes the system's
# DPI from these two values when its server starts.
if [ -n "${VD_LOGPIXELS:-}" ]; then
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    DISPLAY= wine reg add "$key" /v LogPixels /t REG_DWORD /d "$VD_LOGPIXELS" /f >/dev/null 2>&1
  done
  wineserver -w
fi
