#!/usr/bin/env bash
# Builds the release twice from this source tree, each time in fresh build
# folders at another path (the native generators and the mingw program),
# and compares the two release folders byte for byte. The cross-built
# libjpeg-turbo is taken as built, like the compilers.
set -euo pipefail
source "$VD_SOURCE_DIR/scripts/env.sh"
jobs=${VD_JOBS:-4}
work=$VD_BUILD/reproducible
rm -rf "$work"
"$VD_ROOT/scripts/libjpeg-mingw.sh" "$VD_LIBJPEG_MINGW"
start=$SECONDS
for side in first second-build; do
  root=$work/$side
  cmake -S "$VD_ROOT" -B "$root/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/native" --target vd_generated -j"$jobs" >/dev/null
  cmake -S "$VD_ROOT" -B "$root/mingw" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$VD_ROOT/cmake/mingw-i686.cmake" \
    -DVD_GENERATED_DIR="$root/native/generated" -DVD_LIBJPEG_DIR="$VD_LIBJPEG_MINGW" >/dev/null
  cmake --build "$root/mingw" --target release -j"$jobs" >/dev/null
  echo "$side build: $((SECONDS - start)) s"
  start=$SECONDS
done
diff -r "$work/first/release" "$work/second-build/release" || { echo "FAIL: the two releases differ"; exit 1; }
cat "$work/first/release/SHA256SUMS"
rm -rf "$work"
