#!/bin/sh
# Builds the test flavour, installing what it needs on first use, then runs
# the whole test suite. The flavour is one tree (build/test), built with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer: the test programs
# and the fuzz targets (libFuzzer), whose bounded runs are tests of the same
# CTest run, side by side with the rest. Arguments (e.g. -R name) go to
# ctest; XOBU_NO_FUZZ=1 leaves the fuzz targets' runs out (-LE fuzz).
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tools/deps.sh" || exit 1
build="$here/build/test"
# A tree configured otherwise (an earlier layout of the flavour) starts anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^XOBU_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DXOBU_SANITIZE=ON -DXOBU_TESTS=ON -DXOBU_FUZZ=ON || exit 1
fi
cmake --build "$build" -j"$(nproc)" || exit 1
[ -n "$XOBU_NO_FUZZ" ] && set -- "$@" -LE fuzz
cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@" < /dev/null
