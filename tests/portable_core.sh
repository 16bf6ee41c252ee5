#!/usr/bin/env bash
# The portable core builds the same everywhere: outside the Win32 layers no
# source includes a Windows header, a header of the Win32 layers or switches
# on the platform, and the one door to the Windows headers is
# platform/win32/Win32.h.
set -euo pipefail
cd "$VD_SOURCE_DIR"
sources=(--include='*.h' --include='*.cpp')
layered=(platform saver forms resources tools tests/core tests/support tests/fuzz)
# bench/ also holds Windows-only timing programs, which may use the Win32 layer.
portable=("${layered[@]}" bench)
failed=0

report() {  # report TITLE HITS
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    failed=1
  fi
}

report "Windows headers in portable code" "$(grep -rnIE \
  '^\s*#\s*include\s*[<"](windows|winuser|wingdi|winbase|winreg|objbase|shlobj|mmsystem)\.h[>"]' \
  "${portable[@]}" "${sources[@]}" | grep -v '^platform/win32/' | grep -v '^forms/win32/' || true)"
report "Win32 layer headers in portable code" "$(grep -rnIE \
  '^\s*#\s*include\s*[<"](platform|forms)/win32/' \
  "${layered[@]}" "${sources[@]}" | grep -v '^platform/win32/' | grep -v '^forms/win32/' || true)"
report "Platform switches in portable code" "$(grep -rnIE \
  '^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(VD_WINDOWS|_WIN32|_WIN64|WIN32|__MINGW32__|_MSC_VER)\b' \
  "${portable[@]}" "${sources[@]}" | grep -v '^platform/win32/' | grep -v '^forms/win32/' || true)"
report "<windows.h> outside platform/win32/Win32.h" "$(grep -rnI '<windows.h>' \
  platform saver app forms tools tests bench "${sources[@]}" 2>/dev/null | grep -v '^platform/win32/Win32.h:' || true)"
report "#undef outside platform/win32/Win32.h" "$(grep -rnIE '^\s*#\s*undef\b' \
  platform saver app forms tools tests bench "${sources[@]}" 2>/dev/null | grep -v '^platform/win32/Win32.h:' || true)"

[ "$failed" -eq 0 ] && echo "portable core: no Windows or Win32 layer headers, no switches; one door to Windows"
exit "$failed"
