#!/usr/bin/env bash
# Starts the instrument on the simulated board.
set -euo pipefail
build=${1:-build}
: "${OSC_ROOT:?}"
export OSC_ROOT
if [ -z "${DISPLAY:-}" ]; then
  echo "oscillograph: headless; SCPI over VXI-11 on localhost (e.g. lxi scpi -a 127.0.0.1 '*IDN?')"
fi
if [ -t 0 ]; then
  # In a terminal the instrument runs as a job of its own in the foreground: Ctrl-C reaches
  # it alone, it shuts down in order and ends with status 0, and make is not interrupted.
  set -m
  set +e
  "$build/bin/oscillograph" uart
  exit $?
fi
# Otherwise signals sent to this process reach the instrument itself.
exec "$build/bin/oscillograph" uart
