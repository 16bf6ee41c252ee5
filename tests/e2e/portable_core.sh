#!/usr/bin/env bash
# The portable core builds natively: outside the Win32 layers no source may
# include a Windows header.
set -euo pipefail
cd "$VD_SOURCE_DIR"
hits=$(grep -rnIE '^\s*#\s*include\s*[<"](windows|winuser|wingdi|winbase|winreg|objbase|shlobj|mmsystem)\.h[>"]' \
  platform saver forms resources tools tests/core tests/fuzz bench --include='*.h' --include='*.cpp' \
  | grep -v '^platform/win32/' | grep -v '^forms/win32/' || true)
if [ -n "$hits" ]; then
  echo "Windows headers in portable code:"
  echo "$hits"
  exit 1
fi
echo "portable core: no Windows headers"
