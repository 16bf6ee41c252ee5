#!/usr/bin/env bash
# Veridane01.scr must need nothing but DLLs that every Windows has.
set -euo pipefail
scr="$VD_WIN_BUILD_DIR/bin/Veridane01.scr"
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|OLEAUT32|COMCTL32|msvcrt|VERSION)\.dll$'
dlls=$(i686-w64-mingw32-objdump -p "$scr" | awk '/DLL Name:/ {print $3}')
echo "imports: $(echo $dlls)"
[ -n "$dlls" ] || { echo "no import table found"; exit 1; }
bad=$(echo "$dlls" | grep -viE "$allowed" || true)
if [ -n "$bad" ]; then echo "not a system DLL: $bad"; exit 1; fi
