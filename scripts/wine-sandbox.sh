#!/usr/bin/env bash
# Runs a command with an X display and a Wine prefix of its own, so that Wine
# tests run side by side: an Xvfb (with-display.sh) and a copy of the build's
# prefix in build/wine-tests/<VD_WINE_TEST>, removed when the command passes
# (kept for a look when it fails). The copy hard-links the DLL trees (system32,
# winsxs: 570 MB that Wine only reads) and copies the rest (registry, ini
# files, 20 MB). A test that puts a file of its own into system32 must replace
# the link, not write through it (lib.sh's vd_install_system_dll moves the
# original aside first).
set -uo pipefail
export VD_WINE_SANDBOX=1
source "$(dirname "$0")/env.sh"
template=$WINEPREFIX
[ -f "$template/.vd-ready" ] || { echo "wine-sandbox: no prefix in $template (scripts/wineprefix.sh makes it)" >&2; exit 1; }
dir="$VD_BUILD/wine-tests/${VD_WINE_TEST:-$(basename "$1")}"
prefix="$dir/prefix"
rm -rf "$dir"
mkdir -p "$prefix/drive_c/windows"
for tree in system32 winsxs; do cp -al "$template/drive_c/windows/$tree" "$prefix/drive_c/windows/"; done
cp -an "$template/." "$prefix/"

export WINEPREFIX=$prefix
env -u DISPLAY "$VD_ROOT/scripts/with-display.sh" "$@"
status=$?
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
[ "$status" = 0 ] && rm -rf "$dir"
exit "$status"
