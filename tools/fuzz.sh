#!/bin/sh
# The long fuzz run, outside CI: builds build/fuzz (clang, libFuzzer, the
# sanitizers) and runs one target, or each target in turn, for the seconds
# given (default 1800), in fork mode on all cores but a few. The corpus of
# a target grows in build/fuzz/corpus/<target> from one run to the next;
# crashes and other findings land in build/fuzz/findings/<target>/, and the
# run's log, with its executions, in build/fuzz/logs/<target>.log.
#   tools/fuzz.sh [target|all] [seconds] [workers]
# XOBU_FUZZ_JOBS sets the build's job count (default: every core; give fewer
# on a shared machine). XOBU_FUZZ_NO_BUILD=1 skips the build (for runs of
# several targets side by side on one build).
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/tools/deps.sh" || exit 1
build="$here/build/fuzz"
if [ -z "$XOBU_FUZZ_NO_BUILD" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DXOBU_FUZZ=ON -DXOBU_TESTS=OFF || exit 1
  fi
  cmake --build "$build" -j"${XOBU_FUZZ_JOBS:-$(nproc)}" || exit 1
fi

which="${1:-all}"
seconds="${2:-1800}"
cores="$(nproc)"
workers="${3:-$((cores > 4 ? cores - 3 : 1))}"
list="$build/tests/fuzz/targets.txt"
if [ "$which" != all ] && ! grep -q "^$which " "$list"; then
  echo "No fuzz target \"$which\"; targets: $(cut -d' ' -f1 "$list" | tr '\n' ' ')" >&2
  exit 2
fi

status=0
while read -r name max_len; do
  [ "$which" = all ] || [ "$which" = "$name" ] || continue
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings" "$build/logs"
  echo "fuzz_$name: $seconds s, $workers workers"
  # Fork mode keeps going past a finding and stores each in the findings
  # folder; -ignore_crashes and friends make it note them and go on.
  (cd "$findings" && "$build/tests/fuzz/fuzz_$name" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -malloc_limit_mb=256 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$build/tests/fuzz/seeds/$name") > "$build/logs/$name.log" 2>&1
  tail -n 3 "$build/logs/$name.log"
  found="$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  echo "fuzz_$name: $found findings in $findings"
  [ "$found" = 0 ] || status=1
done < "$list"
exit $status
