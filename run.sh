#!/bin/sh
# Builds the optimised program (installing what the build needs on first use)
# and runs it in the current directory with the arguments given. The build
# says nothing when the program is up to date; what it compiles, and any
# warning or error, goes to standard error.
#
# With XOBU_FIXTURE=1 it builds and runs the test build of the program
# instead, the one that lists the test boards ("fixshow" shows a picture,
# plays sound and takes keys), in an optimised tree of its own, with the
# boards' ROM sets found where the build lays them out.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tools/deps.sh" >&2 || exit 1
if [ "${XOBU_FIXTURE:-0}" = 1 ]; then
  build="$here/build/fixture"
  flags="-DXOBU_TESTS=ON -DXOBU_BENCH=OFF"
  target="--target xobu_fixture"
  program="$build/tests/e2e/xobu_fixture"
else
  build="$here/build/release"
  flags="-DXOBU_TESTS=OFF -DXOBU_BENCH=ON"
  target=""
  program="$build/xobu"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release $flags >&2 || exit 1
fi
status="$(mktemp)"
{ cmake --build "$build" $target -j"$(nproc)" 2>&1; echo $? > "$status"; } |
  grep -v -e '^\[ *[0-9]*%\] Built target ' -e 'Consolidate compiler generated dependencies' >&2
built="$(cat "$status")"
rm -f "$status"
[ "$built" = 0 ] || exit 1
if [ "${XOBU_FIXTURE:-0}" = 1 ]; then
  exec "$program" "$@" -rompath "$build/tests/e2e/roms"
fi
exec "$program" "$@"
