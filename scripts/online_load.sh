#!/usr/bin/env bash
# Plays N simultaneous headless online matches (2N game processes) against one bubbles-server on
# loopback and prints moves per second, the relay round trip (tap sent -> echoed back, in the games'
# whole frames) percentiles and every disagreement between the two devices of a match (boards after a move, or results).
# Usage: scripts/online_load.sh [N=100] [build dir=build]
set -euo pipefail
N=${1:-100}
BUILD=${2:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
GAME="$ROOT/$BUILD/bubbles"
SERVER="$ROOT/$BUILD/server/bubbles-server"
OUT=$(mktemp -d /tmp/bubbles-online-load.XXXXXX)
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

"$SERVER" --bind 127.0.0.1 --port "$PORT" --quiet --connections-per-client 0 --rooms-per-client 0 >"$OUT/server.log" 2>&1 &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
sleep 0.5

start=$(date +%s.%N)
pids=()
for i in $(seq 1 "$N"); do
    for side in a b; do
        "$GAME" --headless --scene Matchmaking --server "127.0.0.1:$PORT" --wait 30 --autoplay best \
            --print-state --prefs "$OUT/$i$side.db" --log "$OUT/$i$side.log" >"$OUT/$i$side.out" 2>/dev/null &
        pids+=($!)
    done
    # The second of each pair joins the room the first has just opened.
    sleep 0.15
done
for p in "${pids[@]}"; do wait "$p" || true; done
end=$(date +%s.%N)

python3 - "$OUT" "$N" "$start" "$end" <<'PY'
import json, sys, glob, os
out, n, start, end = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
runs = {}
for path in glob.glob(os.path.join(out, "*.out")):
    events = []
    for line in open(path):
        try: events.append(json.loads(line))
        except ValueError: pass
    runs[os.path.basename(path)[:-4]] = events
rooms = {}
for name, ev in runs.items():
    room = next((e for e in ev if e.get("event") == "room"), None)
    if room: rooms.setdefault(room["name"], []).append(name)
moves, rtts, disagreements, results, ai = 0, [], [], 0, 0
for name, ev in runs.items():
    moves += sum(1 for e in ev if e.get("event") == "move" and e.get("by") == "me")
    rtts += [e["relayMs"] for e in ev if e.get("event") == "move" and "relayMs" in e]
    if any(e.get("event") == "scene" and e.get("name") == "AiGame" for e in ev): ai += 1
def boards(ev):
    b = []
    for e in ev:
        if e.get("event") == "settled" and (not b or b[-1] != e["board"]): b.append(e["board"])
    return b
for room, names in rooms.items():
    if len(names) != 2: continue
    a, b = runs[names[0]], runs[names[1]]
    ra = next((e for e in a if e.get("event") == "result"), None)
    rb = next((e for e in b if e.get("event") == "result"), None)
    if ra and rb:
        results += 1
        if ra["my"] != rb["other"] or ra["other"] != rb["my"]: disagreements.append((room, "results"))
        if boards(a) != boards(b): disagreements.append((room, "boards"))
rtts.sort()
pct = lambda p: rtts[min(len(rtts) - 1, int(p * len(rtts)))] if rtts else float("nan")
print(f"matches asked {n}, rooms with two players {sum(1 for v in rooms.values() if len(v) == 2)}, "
      f"both results {results}, computer fallbacks {ai}")
print(f"moves {moves} in {end - start:.1f} s: {moves / (end - start):.1f} moves/s")
print(f"relay round trip ms: p50 {pct(0.5):.2f}  p99 {pct(0.99):.2f}  max {rtts[-1] if rtts else float('nan'):.2f}")
print(f"disagreements: {len(disagreements)} {disagreements[:5]}")
print(f"outputs in {out}")
PY
