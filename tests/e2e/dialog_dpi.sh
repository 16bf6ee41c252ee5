#!/usr/bin/env bash
# The settings dialog on a display of 144 DPI (Wine's LogPixels, in a Wine
# prefix of this test's own) beside the build's 96-DPI prefix: 1.5 times the
# size, and its text drawn at that size rather than stretched. On the
# disabled wallpaper button's caption, the strokes keep full-colour cores (a
# smooth stretch of the 96-DPI caption blurs them away) and columns of ink
# repeat the one before no more often than at 96 DPI (a nearest-neighbour
# stretch doubles every other column).
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"
settings='Software\Zentrova\VQ_Veridane01'
prefix_144="$VD_BUILD/wineprefix-144dpi"

# English in both: the caption is the same text.
vd_reg_delete "$settings" Language
WINEPREFIX="$prefix_144" VD_LOGPIXELS=144 "$VD_SOURCE_DIR/scripts/wineprefix.sh"
vd_on_exit env WINEPREFIX="$prefix_144" wineserver -k
WINEPREFIX="$prefix_144" wine reg delete "HKCU\\$settings" /f >/dev/null 2>&1 || true

# shoot PREFIX PNG: the dialog's client area from that prefix; sets WIDTH and HEIGHT.
shoot() {
  WINEPREFIX="$1" vd_start "$VD_SCR" /c
  local window
  window=$(vd_wait_window 30)
  [ -n "$window" ] || vd_fail "the dialog did not open in $1 within 30 s"
  xdotool mousemove 0 0
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
  vd_stop "$VD_PID"
}

# figures PNG: "ink text columns repeated top bottom" of a caption in the
# disabled look: pixels other than the face, those exactly in the caption's
# grey, columns with ink, such columns equal to the one before, the rows of
# the ink's top and bottom.
figures() {
  convert "$1" -depth 8 txt:- | awk '
    NR == 1 { next }
    {
      split($1, p, /[,:]/); x = p[1] + 0; y = p[2] + 0; c = $2
      column[x] = column[x] "|" c
      if (x > width) width = x
      if (c != "(234,233,225)") {
        ink++; inked[x] = 1
        if (c == "(128,128,128)") text++
        if (top == "" || y < top) top = y
        if (y > bottom) bottom = y
      }
    }
    END {
      for (x = 0; x <= width; x++) if (inked[x]) { columns++; if (x > 0 && column[x] == column[x - 1]) repeated++ }
      printf "%d %d %d %d %d %d\n", ink, text, columns, repeated, top, bottom
    }'
}

# crisp PNG: whether at least a fifth of the caption's ink is its grey, and
# its columns repeat no more often than those of the 96-DPI caption.
crisp() {
  read -r ink text columns repeated _ _ < <(figures "$1")
  [ "$ink" -gt 0 ] && [ $((text * 5)) -ge "$ink" ] && [ $((repeated * columns96)) -le $((repeated96 * columns)) ]
}

shoot "$WINEPREFIX" "$VD_TMP/dialog96.png"
[ "${WIDTH}x${HEIGHT}" = "450x354" ] || vd_fail "at 96 DPI the dialog is ${WIDTH}x${HEIGHT}, not 450x354"
shoot "$prefix_144" "$VD_TMP/dialog144.png"
[ "${WIDTH}x${HEIGHT}" = "675x531" ] || vd_fail "at 144 DPI the dialog is ${WIDTH}x${HEIGHT}, not 675x531"

# Inside the button's frame: at (252, 270) 191 x 25 with a 1-pixel frame at
# 96 DPI, at (378, 406) 287 x 38 with a 2-pixel frame at 144.
convert "$VD_TMP/dialog96.png" -crop 189x23+253+271 +repage "$VD_TMP/caption96.png"
convert "$VD_TMP/dialog144.png" -crop 283x34+380+408 +repage "$VD_TMP/caption144.png"
read -r ink96 _ columns96 repeated96 top96 bottom96 < <(figures "$VD_TMP/caption96.png")
read -r ink144 text144 columns144 repeated144 top144 bottom144 < <(figures "$VD_TMP/caption144.png")
echo "caption ink: $ink96 pixels, rows $top96-$bottom96, $repeated96 of $columns96 columns repeated at 96 DPI; $ink144 pixels ($text144 in the caption's grey)," \
  "rows $top144-$bottom144, $repeated144 of $columns144 columns repeated at 144 DPI"
crisp "$VD_TMP/caption96.png" || vd_fail "the 96-DPI caption itself does not read as crisp"
# The caption's height follows the font's, -11 to -17 pixels.
height96=$((bottom96 - top96 + 1))
height144=$((bottom144 - top144 + 1))
[ $((height144 * 10)) -ge $((height96 * 13)) ] && [ $((height144 * 10)) -le $((height96 * 17)) ] ||
  vd_fail "the caption is $height144 rows high at 144 DPI, $height96 at 96"
crisp "$VD_TMP/caption144.png" || vd_fail "the 144-DPI caption is blurred or doubled"

# What the system's stretching of the 96-DPI dialog would show fails the same check.
convert "$VD_TMP/caption96.png" -resize 150% "$VD_TMP/smooth.png"
convert "$VD_TMP/caption96.png" -filter point -resize 150% "$VD_TMP/nearest.png"
for stretched in smooth nearest; do
  ! crisp "$VD_TMP/$stretched.png" || vd_fail "a $stretched stretch of the 96-DPI caption passes as crisp"
done
echo "PASS"
