#!/usr/bin/env bash
# Windowed figures as a player sees them, under Xvfb, with the desktop peers Swell Foop and Frozen Bubble
# (when installed) in the same runs:
#   start     time to the first complete usable screen (completeframe: within 32/255 of the picture at
#             TEND on 95 % of the window, so a loader does not count) and RSS 3 s after start; the game by a
#             plain start without its art cache (bubbles_nocache, the sign-in screen), by --scene Menu, and
#             by a second plain start that finds its art cache (bubbles_cached);
#   idle      CPU per cent of one core (the program's process group, and the X server) and screen updates
#             per second with the pixels they cover, 4 s after start, for every scene a player rests on;
#   popping   the same while the mouse taps the board, a select-and-pop double click every 0.4 s.
#
# Usage: MEASURE_TOOLS=DIR bench/measure_windowed.sh [RUNS] [BUBBLES_BINARY]
#   DIR holds completeframe.c and damagefps.c (built here into a scratch folder; they need libx11-dev,
#   libxdamage-dev, libxfixes-dev). RUNS defaults to 3; programs are interleaved in every run and the
#   tables show medians. Every start gets fresh data, settings and cache folders.
set -euo pipefail

runs="${1:-3}"
bubbles="${2:-$(cd "$(dirname "$0")/.." && pwd)/build/bubbles}"
tools="${MEASURE_TOOLS:-}"
tend="${MEASURE_TEND:-4}"
if [ -z "$tools" ] || [ ! -f "$tools/completeframe.c" ] || [ ! -f "$tools/damagefps.c" ]; then
    echo "set MEASURE_TOOLS to the folder holding completeframe.c and damagefps.c" >&2
    exit 2
fi
[ -x "$bubbles" ] || { echo "no game binary at $bubbles (build first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is not installed" >&2; exit 2; }

work="$(mktemp -d /tmp/bubbles-measure-XXXXXX)"
gcc -O2 -o "$work/completeframe" "$tools/completeframe.c" -lX11
gcc -O2 -o "$work/damagefps" "$tools/damagefps.c" -lX11 -lXdamage -lXfixes
export SDL_AUDIODRIVER=dummy
export PATH="$PATH:/usr/games"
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
    mkdir -p "$home/data" "$home/config/glib-2.0/settings" "$home/cache"
    # Swell Foop opens on its board, not on its first-run greeting.
    printf '[org/gnome/swell-foop]\nfirst-run=false\n' >"$home/config/glib-2.0/settings/keyfile"
    echo "$home"
}

run_with_home() {
    local home="$1"
    shift
    env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        GSETTINGS_BACKEND=keyfile "$@"
}

# Select-and-pop double clicks about the middle of the window's lower two thirds, as a player tapping
# the board would, one every 0.4 s.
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

# Updates and megapixels a second from damagefps over SECONDS, less the whole screen (1080 x 1920) XDamage
# reports once when the counter starts.
damage_fields() {
    sed -n 's/.*updates_per_s=\([0-9.]*\).*mpix_per_s=\([0-9.]*\).*/\1 \2/p' |
        awk -v s="$1" '{ u = $1 - 1 / s; m = $2 - 2.0736 / s; printf "%.1f %.2f\n", u < 0 ? 0 : u, m < 0 ? 0 : m }'
}

# Start figures of one program: label, keep-cache flag, command.
measure_start() {
    local label="$1" keep="$2" home line
    shift 2
    home="$(fresh_home "$label" "$keep")"
    # A start that is to find its cache gets one start before it that fills it.
    if [ -n "$keep" ] && [ -z "$(ls -A "$home/cache" 2>/dev/null)" ]; then
        run_with_home "$home" timeout 3 "$@" >/dev/null 2>&1 || true
    fi
    line="$(run_with_home "$home" "$work/completeframe" "$work/$label-$run" "$tend" -- "$@" 2>/dev/null | tail -1 || true)"
    echo "start $label $line" | tee -a "$work/results.txt"
}

# Idle figures, and with "pop" the figures while the mouse plays: label, mode, command.
measure_rest() {
    local label="$1" mode="$2" home pid wid s0 s1 t0 t1 x0 x1 upd mpix
    shift 2
    home="$(fresh_home "$label")"
    setsid env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" GSETTINGS_BACKEND=keyfile "$@" >"$work/$label.log" 2>&1 &
    pid=$!
    sleep 4
    if [ "$mode" = pop ]; then
        wid="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)"
        [ -z "$wid" ] && wid="$(xdotool search --onlyvisible --name . 2>/dev/null | tail -1 || true)"
    fi
    s0="$(now_ns)"
    t0="$(group_ticks "$pid")"
    x0="$(pid_ticks "$xvfb_pid")"
    "$work/damagefps" 5 >"$work/$label.fps" 2>/dev/null &
    local fps_pid=$!
    if [ "$mode" = pop ] && [ -n "$wid" ]; then play_mouse 5 "$wid"; fi
    wait "$fps_pid" || true
    t1="$(group_ticks "$pid")"
    x1="$(pid_ticks "$xvfb_pid")"
    s1="$(now_ns)"
    read -r upd mpix < <(damage_fields 5 <"$work/$label.fps" || true) || true
    kill -TERM -- "-$pid" 2>/dev/null || true
    sleep 0.5
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$mode $label cpu=$(percent "$t0" "$t1" $((s1 - s0))) xserver_cpu=$(percent "$x0" "$x1" $((s1 - s0))) updates=${upd:-0} mpix=${mpix:-0}" |
        tee -a "$work/results.txt"
}

printf '0 tap "Profile"\n' >"$work/profile.input"
peers=()
command -v swell-foop >/dev/null && peers+=("swell_foop:swell-foop")
command -v frozen-bubble >/dev/null && peers+=("frozen_bubble:frozen-bubble")

for run in $(seq "$runs"); do
    for entry in "bubbles_nocache:" "bubbles_menu:--scene Menu" "bubbles_cached:" "${peers[@]}"; do
        label="${entry%%:*}"
        start_x
        case "$label" in
            bubbles_nocache) measure_start bubbles_nocache "" "$bubbles" ;;
            bubbles_menu) measure_start bubbles_menu "" "$bubbles" --scene Menu ;;
            bubbles_cached) measure_start bubbles_cached keep "$bubbles" ;;
            *) measure_start "$label" "" "${entry#*:}" ;;
        esac
        stop_x
    done
    for scene in title Menu TapGame GunGame Arcade AiGame profile peers; do
        start_x
        case "$scene" in
            title) measure_rest title idle "$bubbles" ;;
            profile) measure_rest profile idle "$bubbles" --scene Menu --input "$work/profile.input" ;;
            peers) for p in "${peers[@]}"; do measure_rest "${p%%:*}" idle "${p#*:}"; done ;;
            *) measure_rest "$scene" idle "$bubbles" --scene "$scene" ;;
        esac
        stop_x
    done
    start_x
    measure_rest TapGame pop "$bubbles" --scene TapGame --refill on --unlimited-time
    for p in "${peers[@]}"; do measure_rest "${p%%:*}" pop "${p#*:}"; done
    stop_x
done

# Medians per row and figure: kind (start, idle, pop), then the figures' names.
table() {
    local kind="$1"
    shift
    printf '%-16s' "$kind"
    for f in "$@"; do printf ' %13s' "$f"; done
    echo
    awk -v kind="$kind" '$1 == kind { print $2 }' "$work/results.txt" | awk '!seen[$0]++' | while read -r label; do
        printf '%-16s' "$label"
        for f in "$@"; do
            grep "^$kind $label " "$work/results.txt" | tr ' ' '\n' | sed -n "s/^$f=//p" | sort -g |
                awk '{ v[++n] = $1 } END { if (!n) printf " %13s", "-"; else printf " %13s", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }'
        done
        echo
    done
    echo
}

echo
table start t_map t_paint t_complete rss_mb
table idle cpu xserver_cpu updates mpix
table pop cpu xserver_cpu updates mpix
