#!/usr/bin/env bash
# Starts the instrument on the simulated board.
set -euo pipefail
build=${1:-build}
: "${OSC_ROOT:?}"
export OSC_ROOT
# The browser application of web remote control, served on loopback; it ends with the
# instrument (same process id once the script hands over to it).
web_page_port=${OSC_WEB_PAGE_PORT:-8080}
python3 "$(dirname "$0")/../board/sim/web/page_server.py" --port "$web_page_port" --watch-pid $$ >/dev/null 2>&1 &
echo "oscillograph: web control on ws://127.0.0.1:9001 (commands) and :9002 (pictures), plain WebSocket;" \
  "page at http://127.0.0.1:$web_page_port/"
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
