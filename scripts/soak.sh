#!/usr/bin/env bash
# A bounded soak of the room server: starts a real redis-server and two bubbles-server nodes sharing it on
# free loopback ports, runs ROOMS two-player rooms of synthetic clients against them for SECONDS (playing,
# joining, leaving, dropping their connections and coming back, one malformed client at a time besides),
# and beside them the hostile phase: a flood of wrong-password sign-ins from one address with a bystander
# signing in from another, one address opening SQUAT connections that each create a room, room members
# that never read, and a Redis restart in the middle of the run. Then it stops both nodes with SIGTERM.
# Fails (non-zero) when an honest call was lost or reordered, the honest calls' p99 round trip went beyond
# its goal (P99_GOAL_MS, 50 ms; the bystander's sign-in within 1 s and GET /v1/me within 50 ms at p99), a
# client was disturbed, a hostile or malformed client was not dealt with, a node's memory grew after the
# first minute (the first node's by more than its two password hashes of 64 MiB, which come and go), a node did not ride out the Redis restart, or a node crashed, stopped answering or did not
# exit cleanly. Not part of CI; takes SECONDS plus about a minute.
#   scripts/soak.sh [--minutes M] [SECONDS] [ROOMS]      (default 90 s, 1000 rooms)
# Environment: BUILD_DIR (build), SOAK_ARGS (more options for bubbles-room-soak, e.g. "--seed 7"),
# SOAK_NO_BUILD=1 (use the binaries as they are), HOSTILE_SIGNINS (1000), SQUAT (8000), SLOW_READERS (8),
# P99_GOAL_MS (50).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=90
if [ "${1:-}" = --minutes ]; then
  secs=$(( ${2:?--minutes needs a number} * 60 ))
  shift 2
fi
secs=${1:-$secs}
rooms=${2:-1000}
build=${BUILD_DIR:-build}
hostile_signins=${HOSTILE_SIGNINS:-1000}
squat=${SQUAT:-8000}
slow=${SLOW_READERS:-8}
goal=${P99_GOAL_MS:-50}
[ "${SOAK_NO_BUILD:-0}" = 1 ] || BUILD_JOBS=${BUILD_JOBS:-3} scripts/build.sh >/dev/null
if [ ! -x /usr/bin/redis-server ]; then
  echo "soak FAILED: redis-server is not installed (scripts/setup.sh installs it)"
  exit 1
fi

# Two sockets a room, the squatter's attempts and the server's own: raise the open-file limit as far as allowed.
need=$((rooms * 2 + squat + 512))
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt "$need" ]; then
  ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
  [ "$(ulimit -n)" -lt "$need" ] && ulimit -n "$need" 2>/dev/null || true
fi
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt "$need" ]; then
  echo "soak FAILED: $rooms rooms and $squat squatting connections need $need open files, the limit is $(ulimit -n)"
  exit 1
fi

work=$(mktemp -d /tmp/bubbles-soak-XXXXXX)
pids=()
flood=
cleanup() {
  for p in "${pids[@]}" "$flood"; do
    [ -n "$p" ] && kill -0 "$p" 2>/dev/null && kill -9 "$p" 2>/dev/null || true
  done
  # The driver starts Redis again itself; its pid is in the file.
  if [ -s "$work/redis.pid" ]; then kill -9 "$(cat "$work/redis.pid")" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

redis_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no >"$work/redis.log" 2>&1 &
echo $! >"$work/redis.pid"
for _ in $(seq 1 100); do
  grep -q 'Ready to accept connections' "$work/redis.log" && break
  sleep 0.1
done

# Both nodes keep their bounds per client address as they are by default; each player slot has an address
# of its own (--address-per-slot), as players on the internet would.
start_node() {
  "$build/server/bubbles-server" --port 0 --quiet --drain-sec 0 --name "$1" --redis "127.0.0.1:$redis_port" \
    --accounts-db "$work/$1.db" >"$work/$1.log" 2>&1 &
  pids+=($!)
}
port_of() {
  local port=
  for _ in $(seq 1 100); do
    port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$work/$1.log" | head -1 | cut -d: -f2 || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  echo "$port"
}
start_node node-a
start_node node-b
port_a=$(port_of node-a)
port_b=$(port_of node-b)
if [ -z "$port_a" ] || [ -z "$port_b" ]; then
  cat "$work/node-a.log" "$work/node-b.log"
  echo "soak FAILED: the servers did not start"
  exit 1
fi

# The account flood runs on the first node until shortly before the players stop.
flood_secs=$((secs > 10 ? secs - 5 : secs))
python3 server/bench/account_flood.py "$port_a" --hostile "$hostile_signins" --seconds "$flood_secs" \
  --hostile-from 127.0.0.66 --probe-from 127.0.0.67 >"$work/flood.json" 2>"$work/flood.err" &
flood=$!

set +e
# shellcheck disable=SC2086
"$build/server/bubbles-room-soak" --port "$port_a" --server-pid "${pids[0]}" --port-b "$port_b" \
  --server-pid-b "${pids[1]}" --rooms "$rooms" --seconds "$secs" --address-per-slot --squat "$squat" \
  --slow-readers "$slow" --redis-pid-file "$work/redis.pid" --redis-port "$redis_port" \
  --redis-restart-at $((secs * 2 / 5)) --redis-down 3 --p99-goal-ms "$goal" --rss-burst-mib 136 \
  ${SOAK_ARGS:-}
driver=$?
wait "$flood"
flood_status=$?
flood=
set -e

failed=()
# The driver ends the servers with SIGTERM; each must have exited, and with status 0.
for i in 0 1; do
  name=$([ "$i" = 0 ] && echo node-a || echo node-b)
  status=
  for _ in $(seq 1 100); do
    if ! kill -0 "${pids[$i]}" 2>/dev/null; then
      set +e
      wait "${pids[$i]}"
      status=$?
      set -e
      break
    fi
    sleep 0.1
  done
  violations=$(grep -c 'protocol violation' "$work/$name.log" || true)
  echo "$name: $violations protocol violations logged, redis: $(grep -c 'redis at .* lost' "$work/$name.log" || true) lost," \
    "$(grep -c 'redis at .* back' "$work/$name.log" || true) back, $(grep -o 'redis: [0-9]* rooms registered again' "$work/$name.log" | head -1 || true)"
  grep -E 'redis at|refusing|too many|create refused' "$work/$name.log" | sort | uniq -c | sort -rn | head -n 6 | sed 's/^/  /' || true
  if [ -z "$status" ]; then
    failed+=("$name was still running after SIGTERM")
  elif [ "$status" -ne 0 ]; then
    failed+=("$name exited with status $status")
  elif ! grep -q 'stopped' "$work/$name.log"; then
    failed+=("$name did not log its clean stop")
  fi
  grep -q 'redis at .* lost' "$work/$name.log" || failed+=("$name never noticed Redis going away")
  grep -q 'redis at .* back' "$work/$name.log" || failed+=("$name never noticed Redis coming back")
  grep -q 'rooms registered again' "$work/$name.log" || failed+=("$name did not register its rooms again")
done

# The bystander beside the sign-in flood: every probe answered 200, within its goals.
if [ "$flood_status" -ne 0 ] || [ ! -s "$work/flood.json" ]; then
  cat "$work/flood.err"
  failed+=("the account flood did not run")
else
  echo "accounts: $(cat "$work/flood.json")"
  verdict=$(python3 - "$work/flood.json" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))
bad = []
if r["lost"]:
    bad.append(f'{r["lost"]} bystander probes lost')
if any(s != 200 for s in r["probe_statuses"]):
    bad.append("a bystander probe was not answered 200")
if not r["signin"] or r["signin"]["p99_ms"] > 1000:
    bad.append(f'bystander sign-in p99 {r["signin"] and r["signin"]["p99_ms"]} ms, goal 1000 ms')
if not r["me"] or r["me"]["p99_ms"] > 50:
    bad.append(f'GET /v1/me p99 {r["me"] and r["me"]["p99_ms"]} ms, goal 50 ms')
print("; ".join(bad))
EOF
)
  [ -n "$verdict" ] && failed+=("$verdict")
fi

if [ "$driver" -ne 0 ]; then failed+=("see the driver's summary above"); fi
if [ "${#failed[@]}" -gt 0 ]; then
  printf 'soak FAILED: %s\n' "$(IFS=';'; echo "${failed[*]}")"
  exit 1
fi
echo "soak PASSED (both nodes rode out the Redis restart and exited 0 after SIGTERM; the bystander's account calls within their goals)"
