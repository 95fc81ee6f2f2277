#!/bin/sh
# Builds the optimised program (installing what the build needs on first use)
# and runs it in the current directory with the arguments given. The build
# says nothing when the program is up to date; what it compiles, and any
# warning or error, goes to standard error.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tools/deps.sh" >&2 || exit 1
build="$here/build/release"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DXOBU_TESTS=OFF -DXOBU_BENCH=ON >&2 || exit 1
fi
status="$(mktemp)"
{ cmake --build "$build" -j"$(nproc)" 2>&1; echo $? > "$status"; } |
  grep -v -e '^\[ *[0-9]*%\] Built target ' -e 'Consolidate compiler generated dependencies' >&2
built="$(cat "$status")"
rm -f "$status"
[ "$built" = 0 ] || exit 1
exec "$build/xobu" "$@"
