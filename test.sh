#!/bin/sh
# Builds the test flavour (AddressSanitizer and UndefinedBehaviorSanitizer),
# installing what it needs on first use, then runs the whole test suite.
# Then builds the fuzz flavour (clang, libFuzzer and the same sanitizers) in
# build/fuzz and runs every fuzz target for a short bounded run, side by
# side. Arguments (e.g. -R name) go to the first ctest and leave the fuzz
# flavour out, as XOBU_NO_FUZZ=1 does.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tools/deps.sh" || exit 1
build="$here/build/test"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DXOBU_SANITIZE=ON -DXOBU_TESTS=ON || exit 1
fi
cmake --build "$build" -j"$(nproc)" || exit 1
(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@" < /dev/null) || exit 1

[ -z "$XOBU_NO_FUZZ" ] && [ $# -eq 0 ] || exit 0
fuzz="$here/build/fuzz"
if [ ! -f "$fuzz/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DXOBU_FUZZ=ON -DXOBU_TESTS=OFF || exit 1
fi
cmake --build "$fuzz" -j"$(nproc)" || exit 1
cd "$fuzz" && ctest --output-on-failure -j"$(nproc)" < /dev/null
