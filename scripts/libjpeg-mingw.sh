#!/usr/bin/env bash
# Cross-builds libjpeg-turbo (Debian's own source package, the same version as
# the native libjpeg62-turbo-dev) as a static i686 mingw library with SIMD.
# Usage: libjpeg-mingw.sh <install-prefix>. Does nothing when already built.
set -euo pipefail
prefix=$(realpath -m "$1")
[ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ] && exit 0

here=$(cd "$(dirname "$0")/.." && pwd)
work="$prefix.src"
sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# apt-get source needs a deb-src entry for the configured Debian mirror.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "libjpeg-mingw: adding a deb-src entry"
  awk 'BEGIN{RS="";ORS="\n\n"} /Types: deb/ && /debian.org\/debian$|debian.org\/debian\n/ {sub(/Types: deb/,"Types: deb-src"); print}' \
    /etc/apt/sources.list.d/debian.sources | sudo_ tee /etc/apt/sources.list.d/veridane-src.sources >/dev/null
  sudo_ apt-get update -qq
fi

rm -rf "$work" && mkdir -p "$work" && cd "$work"
version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
apt-get source -qq --download-only "libjpeg-turbo=$version"
dpkg-source -x ./*.dsc src >/dev/null

cmake -S src -B build -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=0 \
  -DWITH_SIMD=1 -DREQUIRE_SIMD=1 >/dev/null
cmake --build build -j"${VD_JOBS:-$(nproc)}" >/dev/null
cmake --install build >/dev/null
echo "libjpeg-mingw: installed in $prefix"
