#!/usr/bin/env bash
# Starts the instrument on the simulated board.
set -euo pipefail
build=${1:-build}
: "${OSC_ROOT:?}"
export OSC_ROOT
if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy
  echo "oscillograph: headless; SCPI over VXI-11 on localhost (e.g. lxi scpi -a 127.0.0.1 '*IDN?')"
fi
exec "$build/bin/oscillograph" uart
