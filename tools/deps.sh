#!/bin/sh
# Installs the Debian packages the build and the tests use, when any is missing.
# clang builds the fuzz targets; libclang-rt-14-dev holds the fuzzer and
# sanitizer runtimes, which clang only recommends.
# qemu-user-static runs the 68020 oracle image of the 68000-family core tests.
# Sourced by run.sh and test.sh; needs root (or sudo) only when something is missing.
XOBU_PACKAGES="build-essential cmake ninja-build pkg-config zlib1g-dev liballegro4-dev libx11-dev \
xvfb xauth x11-apps netpbm xdotool \
libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev \
zip unzip sox pngcheck libpng-dev binutils-m68k-linux-gnu qemu-user-static z80asm python3 \
clang libclang-rt-14-dev"

xobu_missing=""
for p in $XOBU_PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    xobu_missing="$xobu_missing $p"
  fi
done
if [ -n "$xobu_missing" ]; then
  echo "Installing:$xobu_missing"
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q || exit 1
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -q --no-install-recommends $xobu_missing || exit 1
fi
