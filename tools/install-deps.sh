#!/bin/bash
# Installs the Debian packages the project builds and tests with, skipping what is present.
# Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev googletest
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-i686
  gcc-multilib g++-multilib qemu-user clang libclang-rt-14-dev
  wine64 xvfb xauth x11-apps imagemagick python3 python3-pefile
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libavfilter-dev
  frei0r-plugins-dev frei0r-plugins melt gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-bad
  kdenlive dbus xdotool tesseract-ocr tesseract-ocr-eng python3-gi gir1.2-gstreamer-1.0
  valgrind lintian libexpat1-dev libcli11-dev ffmpeg bc
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
