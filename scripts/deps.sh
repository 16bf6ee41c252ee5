#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need. Idempotent: does
# nothing when everything is present.
set -euo pipefail

PACKAGES=(
  cmake make g++ nasm dpkg-dev googletest libgtest-dev libbenchmark-dev libyuv-dev
  libjpeg62-turbo-dev libpng-dev clang libclang-rt-14-dev clang-format-14
  g++-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386 wine64
  xvfb x11-utils xdotool imagemagick fonts-wine msitools wixl
  icoutils libxml2-utils
  # Two monitors: Xorg's dummy driver, xrandr, and the 32-bit X libraries
  # that Wine's display driver loads to see more than one head.
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  libxrandr2:i386 libxinerama1:i386 libxrender1:i386
)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_ dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
sudo_ apt-get -o DPkg::Lock::Timeout=600 update -qq
sudo_ apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
