#!/bin/sh
# Runs a command (the window scenario) under a window manager: on an X display where
# none runs, openbox is started first and stopped afterwards. Without a display the
# command runs as it is.
set -u
wm=""
has_wm() { xdotool get_desktop >/dev/null 2>&1; }
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null 2>&1 && ! has_wm; then
  if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    # Ready once it answers for the current desktop (at most a minute on a busy machine).
    i=0
    while ! has_wm && [ $i -lt 600 ]; do
      sleep 0.1
      i=$((i + 1))
    done
  else
    echo "openbox not found: the window scenario's real-input cases need a window manager" >&2
  fi
fi
"$@"
rc=$?
if [ -n "$wm" ]; then
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
fi
exit $rc
