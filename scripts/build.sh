#!/usr/bin/env bash
# Installs what is missing, then builds the native tree (core, generators,
# tests) and the mingw tree (Veridane01.scr and its Windows tests).
set -euo pipefail
source "$(dirname "$0")/env.sh"
jobs=${VD_JOBS:-$(nproc)}

"$VD_ROOT/scripts/deps.sh"
"$VD_ROOT/scripts/wineprefix.sh" &
prefix_job=$!
"$VD_ROOT/scripts/libjpeg-mingw.sh" "$VD_LIBJPEG_MINGW"

# The presets (CMakePresets.json) carry the build type and the toolchain;
# the folders are passed as well, so that a VD_BUILD elsewhere moves them.
cd "$VD_ROOT"
cmake --preset native -B "$VD_NATIVE" -DVD_WIN_BUILD_DIR="$VD_MINGW" >/dev/null
cmake --build "$VD_NATIVE" -j"$jobs"

cmake --preset mingw -B "$VD_MINGW" \
  -DVD_GENERATED_DIR="$VD_NATIVE/generated" -DVD_LIBJPEG_DIR="$VD_LIBJPEG_MINGW" >/dev/null
cmake --build "$VD_MINGW" -j"$jobs"

wait "$prefix_job"
echo "built: $VD_MINGW/bin/Veridane01.scr"
