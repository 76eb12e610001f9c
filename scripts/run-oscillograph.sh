#!/usr/bin/env bash
# Starts the instrument on the simulated board.
set -euo pipefail
build=${1:-build}
: "${OSC_ROOT:?}"
export OSC_ROOT
if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy
  echo "oscillograph: headless; SCPI over VXI-11 on localhost, web control on ports 9001 (commands) and 9002 (pictures)"
fi
exec "$build/bin/oscillograph" uart
