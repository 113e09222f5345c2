#!/usr/bin/env bash
# Runs the same load against bubbles-server and a Colyseus relay room, each pinned to one core, and prints
# the load generator's figures for every room count.
#   server/bench/run_load.sh [ROOMS...]        (default: 1000 2500 5000)
# Environment: SECONDS_PER_RUN (10), RATE (4 calls/s per room), PROCESSES (4 load processes),
# SERVER_CPU (0, the core the server gets), LOAD_CPUS (2-14), COLYSEUS (1: also run Colyseus, when its
# packages are installed with `npm install` in bench/colyseus).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
rooms=("$@")
[ ${#rooms[@]} -eq 0 ] && rooms=(1000 2500 5000)
secs=${SECONDS_PER_RUN:-10}
rate=${RATE:-4}
procs=${PROCESSES:-4}
server_cpu=${SERVER_CPU:-0}
load_cpus=${LOAD_CPUS:-2-14}
load=("$build/server/bubbles-room-load" --rate "$rate" --seconds "$secs" --warmup 2 --processes "$procs")

wait_port() {  # port
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

run_one() {  # label port pid rooms [extra load args]
  local label=$1 port=$2 pid=$3 n=$4
  shift 4
  echo "== $label, $n rooms"
  taskset -c "$load_cpus" "${load[@]}" --port "$port" --server-pid "$pid" --rooms "$n" "$@" || true
}

for n in "${rooms[@]}"; do
  port=$((20000 + RANDOM % 10000))
  taskset -c "$server_cpu" "$build/server/bubbles-server" --port "$port" --quiet \
    --rooms server/bench/bench_rooms.json --max-connections 20000 --max-rooms 10000 >/dev/null 2>&1 &
  pid=$!
  wait_port "$port"
  run_one "bubbles-server" "$port" "$pid" "$n"
  kill "$pid"
  wait "$pid" 2>/dev/null || true

  if [ "${COLYSEUS:-1}" = 1 ] && [ -d bench/colyseus/node_modules ]; then
    port=$((30000 + RANDOM % 10000))
    taskset -c "$server_cpu" node bench/colyseus/relay_server.js "$port" >/dev/null 2>&1 &
    pid=$!
    wait_port "$port"
    run_one "Colyseus relay room" "$port" "$pid" "$n" --protocol colyseus
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  fi
done
