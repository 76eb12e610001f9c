#!/usr/bin/env bash
# Starts the ONC RPC portmapper for the VXI-11 server when none is running.
set -u
if command -v rpcinfo >/dev/null 2>&1 && rpcinfo -p 127.0.0.1 >/dev/null 2>&1; then
  exit 0
fi
for b in /usr/sbin/rpcbind /sbin/rpcbind; do
  if [ -x "$b" ]; then
    "$b" -w 2>/dev/null || "$b" 2>/dev/null || true
    exit 0
  fi
done
echo "start-portmapper: rpcbind not found; VXI-11 will not register" >&2
