#!/bin/bash
# Plays N matches of every mode, records each, plays the replay again and compares the event lines byte
# for byte, then verifies it: prints per mode the matches that replayed identically, the mean replay size
# and the mean bubbles-verify time; for the shooters also the mean time of the check by the landing cells
# (the replay with another digest, as another device's physics would leave it, so the flown match does
# not agree).   usage: bench/replay_roundtrip.sh [N] [BUILD_DIR]
set -u
N=${1:-10}
BUILD=${2:-build}
B=$BUILD/bubbles
V=$BUILD/bubbles-verify
D=$(mktemp -d)
trap 'rm -rf "$D"' EXIT
# A player's taps and drags (the shooters aim with the drags).
printf '1 tap 270 480\n1.2 tap 270 480\n2 drag 270 800 120 300 0.2\n3.5 drag 270 800 400 280 0.2\n5 tap 200 500\n5.2 tap 200 500\n6.5 drag 270 800 260 250 0.2\n8 tap 330 420\n8.2 tap 330 420\n' > "$D/input.txt"
modes=(
  "tap|--scene TapGame --autoplay best"
  "tapColumns|--scene TapGameColumns --autoplay random"
  "computer|--scene AiGame --autoplay best"
  "daily|--scene Daily --autoplay best"
  "gun|--scene GunGame --input $D/input.txt --seconds 900"
  "arcade|--scene Arcade --input $D/input.txt --seconds 900"
)
printf '%-11s %8s %12s %14s %13s\n' mode same "bytes/replay" "verify s/run" "cells s/run"
for entry in "${modes[@]}"; do
  mode=${entry%%|*}; args=${entry#*|}
  same=0; bytes=0; secs=0; cells=0
  for ((i = 1; i <= N; i++)); do
    rm -f "$D/p.db" "$D/r.json"
    $B --headless --print-state --prefs "$D/p.db" --seed "$i" --record "$D/r.json" $args > "$D/a.txt" 2>/dev/null
    [ -f "$D/r.json" ] || continue
    $B --headless --print-state --replay "$D/r.json" > "$D/b.txt" 2>/dev/null
    cmp -s "$D/a.txt" "$D/b.txt" && same=$((same + 1))
    bytes=$((bytes + $(stat -c %s "$D/r.json")))
    start=$(date +%s.%N)
    $V "$D/r.json" > /dev/null 2>&1 || echo "  $mode seed $i: refused: $($V "$D/r.json" 2>/dev/null)"
    secs=$(echo "$secs + $(date +%s.%N) - $start" | bc -l)
    if [ "$mode" = gun ] || [ "$mode" = arcade ]; then
      sed -E 's/"digest":"[0-9a-f]{64}"/"digest":"'"$(printf 'a%.0s' {1..64})"'"/' "$D/r.json" > "$D/c.json"
      start=$(date +%s.%N)
      $V "$D/c.json" 2>/dev/null | grep -q '"checked":"cells"' || echo "  $mode seed $i: cells: $($V "$D/c.json" 2>/dev/null)"
      cells=$(echo "$cells + $(date +%s.%N) - $start" | bc -l)
    fi
  done
  printf '%-11s %4d/%-3d %12d %14.3f %13s\n' "$mode" "$same" "$N" $((bytes / N)) "$(echo "$secs / $N" | bc -l)" \
    "$( [ "$mode" = gun ] || [ "$mode" = arcade ] && printf '%.3f' "$(echo "$cells / $N" | bc -l)" || echo -)"
done
