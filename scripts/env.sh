# Shared settings of the scripts: folders, Wine's environment. Sourced.
VD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VD_BUILD=${VD_BUILD:-$VD_ROOT/build}
VD_NATIVE=$VD_BUILD/native
VD_MINGW=$VD_BUILD/mingw
VD_LIBJPEG_MINGW=$VD_BUILD/deps/libjpeg-mingw
export WINEPREFIX=${WINEPREFIX:-$VD_BUILD/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts on the prefix's first start.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# A Wine test under CTest (VD_WINE_TEST names it) runs in a display and a Wine
# prefix of its own: the script that sources this file starts again inside
# wine-sandbox.sh.
if [ -n "${VD_WINE_TEST:-}" ] && [ -z "${VD_WINE_SANDBOX:-}" ]; then
  exec "$VD_ROOT/scripts/wine-sandbox.sh" "$0" "$@"
fi
