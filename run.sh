#!/bin/sh
# Builds the optimised program (installing what the build needs on first use)
# and runs it in the current directory with the arguments given.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tools/deps.sh" >&2 || exit 1
build="$here/build/release"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DXOBU_TESTS=OFF -DXOBU_BENCH=ON >&2 || exit 1
fi
cmake --build "$build" -j"$(nproc)" >&2 || exit 1
exec "$build/xobu" "$@"
