#!/usr/bin/env bash
# The release target of the mingw build (VD_WIN_BUILD_DIR) writes
# build/release: the program, its package, the README for Windows users and
# SHA256SUMS that checks them all; the shipped program carries no link time
# and the package no time of day.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --build "$VD_WIN_BUILD_DIR" --target release >/dev/null
release=$(realpath "$VD_WIN_BUILD_DIR/../release")
cd "$release"
[ "$(ls | tr '\n' ' ')" = "README.txt SHA256SUMS Veridane01.msi Veridane01.scr " ] || fail "release holds: $(ls)"
[ "$(cut -d' ' -f3 SHA256SUMS | tr '\n' ' ')" = "README.txt Veridane01.msi Veridane01.scr " ] || fail "SHA256SUMS lists: $(cat SHA256SUMS)"
sha256sum --quiet -c SHA256SUMS || fail "SHA256SUMS does not match"
cmp -s Veridane01.scr "$VD_WIN_BUILD_DIR/bin/Veridane01.scr" || fail "Veridane01.scr is not the build's"
stamp=$(i686-w64-mingw32-objdump -p Veridane01.scr | awk '$1 == "Time/Date" { $1 = ""; print }')
[ "$(date -u -d "$stamp" +%s)" = 0 ] || fail "Veridane01.scr has the link time $stamp"
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$VD_SOURCE_DIR" log -1 --format=%ct)}
created=$(msiinfo suminfo Veridane01.msi | sed -n 's/^Created: //p')
[ "$(date -u -d "$created" +%s)" = "$epoch" ] || fail "Veridane01.msi created $created, not at $epoch"
ls -l "$release"
