#!/usr/bin/env bash
# Screenshots of the configuration dialog's three pages in English and in
# Spanish, from the real Veridane01.scr under Wine in an Xvfb of its own:
# docs/dialog_english.png and docs/dialog_spanish.png; and in English on a
# display of 144 DPI (150 %), from a Wine prefix of its own whose LogPixels
# say so: docs/dialog_english_144dpi.png.
set -euo pipefail
source "$(dirname "$0")/env.sh"
scr="$VD_MINGW/bin/Veridane01.scr"
key='HKCU\Software\Zentrova\VQ_Veridane01'
work=$(mktemp -d)
pid=""
prefix_144dpi="$VD_BUILD/wineprefix-144dpi"
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  if [ -d "$prefix_144dpi" ]; then
    WINEPREFIX="$prefix_144dpi" wine reg delete "$key" /f >/dev/null 2>&1 || true
    WINEPREFIX="$prefix_144dpi" wineserver -k >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

shoot() {  # language index, pixels per inch, output
  local dpi=$2
  # A point of the dialog's 96-DPI design, on the screen at this DPI.
  at() { echo $((X + $1 * dpi / 96)) $((Y + $2 * dpi / 96)); }
  wine reg add "$key" /v Language /t REG_DWORD /d "$1" /f >/dev/null
  wine reg add "$key" /v "View Type" /t REG_DWORD /d 2 /f >/dev/null
  wine reg add "$key" /v "Image time view" /t REG_DWORD /d 10 /f >/dev/null
  wine "$scr" /c >/dev/null 2>&1 &
  pid=$!
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^(Veridane|Pradelia) 01$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the dialog did not open"; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local page=0
  # A thumbnail selected on the first page, then each tab in turn.
  for tab in 30 118 200; do
    xdotool mousemove $(at $tab 309) click 1
    [ $page = 0 ] && xdotool mousemove $(at 180 190) click 1
    xdotool mousemove $(at 440 10)
    sleep 0.7
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/page$page.png"
    page=$((page + 1))
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
  convert "$work/page0.png" "$work/page1.png" "$work/page2.png" -bordercolor '#262626' -border 6 +append "$3"
  echo "wrote $3"
}

shoot 0 96 "$VD_ROOT/docs/dialog_english.png"
shoot 1 96 "$VD_ROOT/docs/dialog_spanish.png"
WINEPREFIX="$prefix_144dpi" VD_LOGPIXELS=144 "$VD_ROOT/scripts/wineprefix.sh"
WINEPREFIX="$prefix_144dpi" shoot 0 144 "$VD_ROOT/docs/dialog_english_144dpi.png"
