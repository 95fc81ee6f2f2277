#!/bin/sh
# Builds the test flavour (AddressSanitizer and UndefinedBehaviorSanitizer),
# installing what it needs on first use, then runs the whole test suite.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tools/deps.sh" || exit 1
build="$here/build/test"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DXOBU_SANITIZE=ON -DXOBU_TESTS=ON || exit 1
fi
cmake --build "$build" -j"$(nproc)" || exit 1
cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@" < /dev/null
