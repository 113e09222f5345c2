#!/usr/bin/env bash
# Starts bubbles-server on a throw-away account file, floods it with hostile sign-ins from one address
# (server/bench/account_flood.py) and prints how long a sign-in and GET /v1/me from another address take
# meanwhile, with the server's peak memory.
#   server/bench/run_account_flood.sh [HOSTILE] [PROBES]      (default 1000 10)
# Environment: SERVER (the bubbles-server to run, default build/server/bubbles-server).
set -euo pipefail
cd "$(dirname "$0")/../.."
server=${SERVER:-build/server/bubbles-server}
hostile=${1:-1000}
probes=${2:-10}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
ulimit -n "$(ulimit -Hn)"
"$server" --bind 127.0.0.1 --port 0 --accounts-db "$data/accounts.db" --quiet >"$data/log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$data/log")
  [ -n "$port" ] && break
  sleep 0.1
done
python3 server/bench/account_flood.py "$port" --hostile "$hostile" --probes "$probes"
echo "server memory: peak $(awk '/VmHWM/ {print $2, $3}' /proc/$pid/status), now $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
start=$(date +%s%N)
kill "$pid"
wait "$pid" || true
echo "stop after SIGTERM: $(( ($(date +%s%N) - start) / 1000000 )) ms"
