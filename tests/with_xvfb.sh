#!/bin/sh
# Runs a command under a virtual X server of its own. The server picks a
# free display number itself (-displayfd), so any number of tests can start
# one side by side. Without Xvfb the command runs as it is (its cases that
# need a display then skip themselves).
command -v Xvfb >/dev/null 2>&1 || exec "$@"
dir="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT
n=""
for i in $(seq 200); do
  n="$(cat "$dir/display" 2>/dev/null)"
  [ -n "$n" ] && break
  kill -0 $xvfb 2>/dev/null || break
  sleep 0.05
done
if [ -z "$n" ]; then
  echo "with_xvfb.sh: the virtual X server did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=":$n" "$@"
