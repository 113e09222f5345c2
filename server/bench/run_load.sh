#!/usr/bin/env bash
# Runs the same load against bubbles-server and a Colyseus relay room, each pinned to one core, and prints
# the load generator's figures for every room count.
#   server/bench/run_load.sh [ROOMS...]        (default: 1000 2500 5000)
# Environment: SECONDS_PER_RUN (10), RATE (4 calls/s per room), PROCESSES (4 load processes),
# BUBBLES (1: run bubbles-server), SERVER_CPU (0, the core the server gets), LOAD_CPUS (2-14), COLYSEUS (1: also run Colyseus, when its
# packages are installed with `npm install` in bench/colyseus), SERVER_RT (1: run each server at the same
# real-time priority, so that other jobs on a shared machine do not delay its wake-ups), SERVER_NICE (a
# nice value for each server instead, e.g. -10).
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
pin=(taskset -c "$server_cpu")
[ "${SERVER_RT:-0}" = 1 ] && pin=(chrt -f 10 taskset -c "$server_cpu")
[ -n "${SERVER_NICE:-}" ] && pin=(nice -n "$SERVER_NICE" taskset -c "$server_cpu")
load=("$build/server/bubbles-room-load" --rate "$rate" --seconds "$secs" --warmup 2 --processes "$procs")

wait_port() {  # port
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

stop() {  # pid: SIGTERM, then SIGKILL after 5 s
  kill "$1" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

run_one() {  # label port pid rooms [extra load args]
  local label=$1 port=$2 pid=$3 n=$4
  shift 4
  echo "== $label, $n rooms"
  taskset -c "$load_cpus" "${load[@]}" --port "$port" --server-pid "$pid" --rooms "$n" "$@" || true
}

for n in "${rooms[@]}"; do
  if [ "${BUBBLES:-1}" = 1 ]; then
    port=$((20000 + RANDOM % 10000))
    "${pin[@]}" "$build/server/bubbles-server" --port "$port" --quiet --drain-sec 0 \
      --rooms server/bench/bench_rooms.json --max-connections 20000 --max-rooms 10000 --connections-per-client 0 --rooms-per-client 0 >/dev/null 2>&1 &
    pid=$!
    wait_port "$port" || { echo "bubbles-server did not start"; stop "$pid"; continue; }
    run_one "bubbles-server" "$port" "$pid" "$n"
    stop "$pid"
  fi

  if [ "${COLYSEUS:-1}" = 1 ] && [ -d bench/colyseus/node_modules ]; then
    port=$((10000 + RANDOM % 10000))  # below the ephemeral range the load's sockets use
    "${pin[@]}" node bench/colyseus/relay_server.js "$port" >/dev/null 2>&1 &
    pid=$!
    wait_port "$port" || { echo "the Colyseus server did not start"; stop "$pid"; continue; }
    run_one "Colyseus relay room" "$port" "$pid" "$n" --protocol colyseus
    stop "$pid"
  fi
done
