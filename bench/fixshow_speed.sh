#!/bin/sh
# The show board's speed without the throttle: the optimised test build runs
# it headless for N frames (default 1800) with sound to timed silence, and
# the average frame rate it prints becomes a multiple of real time (60
# frames a second). With "profile" as the second argument, perf records the
# run and reports the shares of the program's functions.
# Usage: bench/fixshow_speed.sh [frames] [profile]
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/fixture"
frames="${1:-1800}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DXOBU_TESTS=ON -DXOBU_BENCH=OFF >&2 || exit 1
fi
cmake --build "$build" --target xobu_fixture -j4 >&2 || exit 1
dir="$(mktemp -d)"
cd "$dir" || exit 1
run() {
  env -u DISPLAY HOME="$dir" "$@" "$build/tests/e2e/xobu_fixture" fixshow -rompath "$build/tests/e2e/roms" \
    -soundcard 3 -nosampleratedetect -nothrottle -testframes "$frames" </dev/null 2>/dev/null
}
if [ "$2" = profile ]; then
  run perf record -q -o "$dir/perf.data" >/dev/null
  perf report -i "$dir/perf.data" --no-children --sort symbol --stdio 2>/dev/null | grep -v '^#' | grep '%' | head -40
else
  fps="$(run | tr '\r' '\n' | sed -n 's/^Average FPS: //p')"
  echo "frames: $frames  average fps: $fps  x real time: $(echo "$fps / 60" | bc -l | cut -c1-6)"
fi
rm -rf "$dir"
