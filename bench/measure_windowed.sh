#!/usr/bin/env bash
# Windowed figures as a player sees them, under Xvfb, with the desktop peers Swell Foop and Frozen Bubble
# (when installed) in the same runs: first mapped and painted frame, RSS 3 s after start, CPU per cent and
# screen updates per second while idle and while the mouse plays.
#
# Usage: MEASURE_TOOLS=DIR bench/measure_windowed.sh [RUNS] [BUBBLES_BINARY]
#   DIR holds the two X11 measuring programs firstframe.c and damagefps.c (built here into a scratch
#   folder; they need libx11-dev, libxdamage-dev, libxfixes-dev). RUNS defaults to 3; the programs are
#   interleaved in every run and the table shows medians. The game runs with fresh data and cache folders;
#   "bubbles (cached)" is a second start that finds the art cache of the first.
set -euo pipefail

runs="${1:-3}"
bubbles="${2:-$(cd "$(dirname "$0")/.." && pwd)/build/bubbles}"
tools="${MEASURE_TOOLS:-}"
if [ -z "$tools" ] || [ ! -f "$tools/firstframe.c" ] || [ ! -f "$tools/damagefps.c" ]; then
    echo "set MEASURE_TOOLS to the folder holding firstframe.c and damagefps.c" >&2
    exit 2
fi
[ -x "$bubbles" ] || { echo "no game binary at $bubbles (build first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is not installed" >&2; exit 2; }

work="$(mktemp -d /tmp/bubbles-measure-XXXXXX)"
gcc -O2 -o "$work/firstframe" "$tools/firstframe.c" -lX11
gcc -O2 -o "$work/damagefps" "$tools/damagefps.c" -lX11 -lXdamage -lXfixes
export SDL_AUDIODRIVER=dummy
clk_tck="$(getconf CLK_TCK)"
display_no=$((90 + RANDOM % 100))
xvfb_pid=""

start_x() {
    Xvfb ":$display_no" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display_no"
    for _ in $(seq 100); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb did not come up" >&2
    exit 1
}

stop_x() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

cleanup() {
    stop_x
    rm -rf "$work"
}
trap cleanup EXIT

# CPU ticks (user + system) of every process in a process group, or of one process.
# Processes come and go while the files are read; a vanished one only counts no more.
group_ticks() {
    { cat /proc/[0-9]*/stat 2>/dev/null || true; } |
        awk -v g="$1" '{ sub(/^.*\) /, ""); if ($3 == g) t += $12 + $13 } END { print t + 0 }'
}

pid_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

now_ns() { date +%s%N; }

# Per cent of one core between two tick counts over a span in nanoseconds.
percent() { echo "scale=1; ($2 - $1) * 100 * 1000000000 / $clk_tck / $3" | bc; }

# A fresh home for one program start, so no run sees another's settings; $2 keeps the cache folder.
fresh_home() {
    local name="$1" keep_cache="${2:-}"
    local home="$work/home-$name"
    if [ -z "$keep_cache" ]; then
        rm -rf "$home"
    else
        find "$home" -mindepth 1 -maxdepth 1 ! -name cache -exec rm -rf {} + 2>/dev/null || true
    fi
    mkdir -p "$home/data" "$home/config" "$home/cache"
    echo "$home"
}

run_with_home() {
    local home="$1"
    shift
    env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" "$@"
}

# Clicks about the middle of the window's lower two thirds, as a player tapping the board would.
play_mouse() {
    local seconds="$1" wid="$2" end geometry w h x y
    geometry="$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)" || return 0
    eval "$geometry"
    w="$WIDTH"
    h="$HEIGHT"
    end=$(($(date +%s%N) + seconds * 1000000000))
    while [ "$(date +%s%N)" -lt "$end" ]; do
        x=$((w / 8 + RANDOM % (w * 3 / 4)))
        y=$((h / 3 + RANDOM % (h / 2)))
        xdotool mousemove --window "$wid" "$x" "$y" click 1 sleep 0.15 click 1 sleep 0.25 2>/dev/null || true
    done
}

# One program: a first-frame start, then an idle and an active phase of a second start.
measure() {
    local label="$1" keep="$2"
    shift 2
    local home out line pid pgid wid t0 t1 x0 x1 idle_cpu idle_x idle_upd act_cpu act_upd
    home="$(fresh_home "$label" "$keep")"
    out="$work/$label-$run"
    # A start that is to find its cache gets one start before it that fills it.
    if [ -n "$keep" ] && [ -z "$(ls -A "$home/cache" 2>/dev/null)" ]; then
        run_with_home "$home" timeout 3 "$@" >/dev/null 2>&1 || true
    fi
    line="$(run_with_home "$home" "$work/firstframe" "$out" -- "$@" 2>/dev/null | tail -1 || true)"

    home="$(fresh_home "$label" "$keep")"
    setsid env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" "$@" >"$out.idle.log" 2>&1 &
    pid=$!
    pgid="$pid"
    sleep 4
    local s0 s1
    s0="$(now_ns)"
    t0="$(group_ticks "$pgid")"
    x0="$(pid_ticks "$xvfb_pid")"
    idle_upd="$("$work/damagefps" 5 | sed -n 's/.*updates_per_s=\([0-9.]*\).*/\1/p' || true)"
    t1="$(group_ticks "$pgid")"
    x1="$(pid_ticks "$xvfb_pid")"
    s1="$(now_ns)"
    idle_cpu="$(percent "$t0" "$t1" $((s1 - s0)))"
    idle_x="$(percent "$x0" "$x1" $((s1 - s0)))"

    wid="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)"
    [ -z "$wid" ] && wid="$(xdotool getactivewindow 2>/dev/null || xdotool search --onlyvisible --name . 2>/dev/null | tail -1 || true)"
    s0="$(now_ns)"
    t0="$(group_ticks "$pgid")"
    "$work/damagefps" 5 >"$out.act.fps" &
    local fps_pid=$!
    [ -n "$wid" ] && play_mouse 5 "$wid"
    wait "$fps_pid" || true
    t1="$(group_ticks "$pgid")"
    s1="$(now_ns)"
    act_upd="$(sed -n 's/.*updates_per_s=\([0-9.]*\).*/\1/p' "$out.act.fps")"
    act_cpu="$(percent "$t0" "$t1" $((s1 - s0)))"
    kill -TERM -- "-$pgid" 2>/dev/null || true
    sleep 0.5
    kill -KILL -- "-$pgid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$label $line idle_cpu=$idle_cpu idle_xserver_cpu=$idle_x idle_updates=$idle_upd active_cpu=$act_cpu active_updates=$act_upd" |
        tee -a "$work/results.txt"
}

programs=("bubbles" "bubbles_cached")
command -v frozen-bubble >/dev/null || [ -x /usr/games/frozen-bubble ] && programs+=("frozen_bubble")
command -v swell-foop >/dev/null || [ -x /usr/games/swell-foop ] && programs+=("swell_foop")
export PATH="$PATH:/usr/games"

for run in $(seq "$runs"); do
    for p in "${programs[@]}"; do
        start_x
        case "$p" in
            bubbles) measure bubbles "" "$bubbles" ;;
            bubbles_cached) measure bubbles_cached keep "$bubbles" ;;
            frozen_bubble) measure frozen_bubble "" frozen-bubble ;;
            swell_foop) measure swell_foop "" swell-foop ;;
        esac
        stop_x
    done
done

# Medians per program and figure.
echo
printf '%-16s %9s %9s %11s %8s %9s %13s %10s %10s %12s\n' program t_map t_paint t_content rss_mb idle_cpu idle_xserver idle_upd/s active_cpu active_upd/s
for p in "${programs[@]}"; do
    grep "^$p " "$work/results.txt" | awk -v name="$p" '
        function median(key,   n, i, j, t, v) {
            n = 0
            for (i = 1; i <= rows; i++) if ((key, i) in val) v[++n] = val[key, i]
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            if (n == 0) return "-"
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        {
            rows++
            for (i = 2; i <= NF; i++) { split($i, kv, "="); val[kv[1], rows] = kv[2] }
        }
        END {
            printf "%-16s %9s %9s %11s %8s %9s %13s %10s %10s %12s\n", name, median("t_map"), median("t_paint"),
                median("t_content"), median("rss_mb"), median("idle_cpu"), median("idle_xserver_cpu"),
                median("idle_updates"), median("active_cpu"), median("active_updates")
        }'
done
