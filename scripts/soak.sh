#!/usr/bin/env bash
# A bounded soak of the room server: starts a real bubbles-server on a free loopback port, runs ROOMS
# two-player rooms of synthetic clients against it for SECONDS (playing, joining, leaving, dropping their
# connections and coming back, one malformed client at a time besides), then stops it with SIGTERM.
# Fails (non-zero) when a call was lost or reordered, a client was disturbed, a malformed client was not
# dealt with, the server's memory grew after the first minute, or the server crashed, stopped answering
# or did not exit cleanly. Not part of CI; takes SECONDS plus about a minute.
#   scripts/soak.sh [SECONDS] [ROOMS]      (default 240 s, 1000 rooms)
# Environment: BUILD_DIR (build), SOAK_ARGS (more options for bubbles-room-soak, e.g. "--seed 7"),
# SOAK_NO_BUILD=1 (use the binaries as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-240}
rooms=${2:-1000}
build=${BUILD_DIR:-build}
[ "${SOAK_NO_BUILD:-0}" = 1 ] || BUILD_JOBS=${BUILD_JOBS:-3} scripts/build.sh >/dev/null

# Two sockets a room on each side, and the server's own: raise the open-file limit as far as allowed.
need=$((rooms * 2 + 256))
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt "$need" ]; then
  ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
  [ "$(ulimit -n)" -lt "$need" ] && ulimit -n "$need" 2>/dev/null || true
fi
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt "$need" ]; then
  echo "soak FAILED: $rooms rooms need $need open files, the limit is $(ulimit -n)"
  exit 1
fi

work=$(mktemp -d /tmp/bubbles-soak-XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/server/bubbles-server" --port 0 --quiet --drain-sec 0 --connections-per-client 0 --rooms-per-client 0 --accounts-db "$work/accounts.db" >"$work/server.log" 2>&1 &
pid=$!
port=
for _ in $(seq 1 100); do
  port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$work/server.log" | head -1 | cut -d: -f2 || true)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  cat "$work/server.log"
  echo "soak FAILED: the server did not start"
  exit 1
fi

set +e
# shellcheck disable=SC2086
"$build/server/bubbles-room-soak" --port "$port" --server-pid "$pid" --rooms "$rooms" --seconds "$secs" \
  ${SOAK_ARGS:-}
driver=$?
set -e

# The driver ends the server with SIGTERM; it must have exited, and with status 0.
status=
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e
    wait "$pid"
    status=$?
    set -e
    break
  fi
  sleep 0.1
done
violations=$(grep -c 'protocol violation' "$work/server.log" || true)
echo "server: $violations protocol violations logged (the malformed clients), last lines of its log:"
tail -n 3 "$work/server.log" | sed 's/^/  /'
if [ -z "$status" ]; then
  echo "soak FAILED: the server was still running after SIGTERM"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "soak FAILED: the server exited with status $status"
  exit 1
fi
if ! grep -q 'stopped' "$work/server.log"; then
  echo "soak FAILED: the server did not log its clean stop"
  exit 1
fi
if [ "$driver" -ne 0 ]; then
  echo "soak FAILED: see the driver's summary above"
  exit "$driver"
fi
echo "soak PASSED (server exited 0 after SIGTERM)"
