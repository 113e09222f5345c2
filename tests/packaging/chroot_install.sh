#!/usr/bin/env bash
# The Debian packages as a user gets them: both are installed with apt-get into a fresh Debian chroot
# of the machine's own release, the installed game plays a headless tap game from the installed assets
# (the same run as the build tree's game must print the same lines), the server starts from its
# installed configuration as the service's user, both are purged, and nothing but the data folders may
# be left.
#   tests/packaging/chroot_install.sh BUILD_TREE_BUBBLES
# The packages come from scripts/package.sh, or from PACKAGE_DEBS ("GAME.deb SERVER.deb"). The base
# chroot (debootstrap from the machine's configured mirror) is kept as a tarball in
# ~/.cache/bubbles-packaging, one per suite and day, and the downloaded packages beside it.
# Needs root (exit 77, skipped, otherwise). Its mounts are undone whatever happens.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build_game=${1:?usage: chroot_install.sh BUILD_TREE_BUBBLES}

if [ "$(id -u)" -ne 0 ]; then
  echo "chroot_install.sh: needs root for the chroot; skipped"
  exit 77
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

if [ -n "${PACKAGE_DEBS:-}" ]; then
  read -r -a debs <<<"$PACKAGE_DEBS"
else
  mapfile -t debs < <("$top/scripts/package.sh")
fi
[ ${#debs[@]} -eq 2 ] && [ -f "${debs[0]}" ] && [ -f "${debs[1]}" ] || fail "two packages expected, got: ${debs[*]}"

suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/bubbles-packaging
base=$cache/chroot-$suite-$(date -u +%Y%m%d).tar
archives=$cache/archives-$suite
mkdir -p "$cache" "$archives/partial"
# One run at a time shares the cache (and its downloaded packages); a second waits for the first.
exec 9>"$cache/lock"
flock 9

# Every mount under a chroot goes, deepest first; its folder is removed only when none is left.
mounts_under() { awk -v r="$1" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r; }
remove_chroot() {
  local m
  for m in $(mounts_under "$1/root"); do
    umount "$m" || umount -l "$m" || true
  done
  if [ -n "$(mounts_under "$1/root")" ]; then
    echo "chroot_install.sh: mounts left under $1/root; not removing it" >&2
  else
    # The owner's name goes last, so that a folder half removed is still found.
    { rm -rf --one-file-system "$1/root" && rm -rf "$1"; } || echo "chroot_install.sh: could not remove all of $1" >&2
  fi
}
# A run that was killed (a time-out) could not clean up after itself: its folder names its process.
# Its chroot goes once nothing runs in it any more.
runs_in() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && return 0
  done
  return 1
}
for old in /var/tmp/bubbles-chroot.*; do
  [ -f "$old/owner" ] || continue
  kill -0 "$(cat "$old/owner")" 2>/dev/null && continue
  runs_in "$old/root" || remove_chroot "$old"
done
work=$(mktemp -d /var/tmp/bubbles-chroot.XXXXXX)
echo $$ >"$work/owner"
root=$work/root
trap 'remove_chroot "$work"' EXIT
trap 'exit 130' INT TERM HUP

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root \
  LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

if [ ! -f "$base" ]; then
  echo "making the base chroot of $suite" >&2
  mirror=$("$here/apt_sources.py" mirror "$suite")
  debootstrap --variant=minbase --cache-dir="$archives" "$suite" "$root" "$mirror" >&2
  "$here/apt_sources.py" list "$suite" >"$root/etc/apt/sources.list"
  # The machine's own settings for reaching its archive (an old snapshot's dates, a proxy).
  apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy) ' \
    >"$root/etc/apt/apt.conf.d/90machine" || true
  # Nothing starts services in a chroot.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  cp /etc/resolv.conf /etc/hosts "$root/etc/"
  mount -t proc proc "$root/proc"
  mount --bind "$archives" "$root/var/cache/apt/archives"
  in_root apt-get update -qq >&2
  umount "$root/var/cache/apt/archives" "$root/proc"
  tar -C "$root" -cf "$base.$$.part" . && mv "$base.$$.part" "$base"
  find "$cache" -maxdepth 1 -name "chroot-$suite-*.tar" ! -path "$base" -delete
else
  mkdir "$root"
  tar -C "$root" -xf "$base"
fi
cp /etc/resolv.conf /etc/hosts "$root/etc/"
mount -t proc proc "$root/proc"
mount --bind "$archives" "$root/var/cache/apt/archives"

# What the fresh system holds, to tell afterwards what the packages left.
snapshot() { (cd "$root" && find . -xdev ! -path ./proc ! -path './var/cache/apt/archives/*' | sort); }
snapshot >"$work/before.txt"

mkdir -p "$root/tmp/debs"
cp "${debs[@]}" "$root/tmp/debs/"
game_deb=/tmp/debs/$(basename "${debs[0]}")
server_deb=/tmp/debs/$(basename "${debs[1]}")
echo "installing $(basename "$game_deb") and $(basename "$server_deb")" >&2
in_root apt-get install -y -q "$game_deb" "$server_deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install of the two packages"; }

# The game.
[ "$(in_root sh -c 'command -v bubbles')" = /usr/games/bubbles ] || fail "bubbles is not /usr/games/bubbles"
version=$(in_root bubbles --version) || fail "bubbles --version"
[ "$version" = "$("$build_game" --version)" ] || fail "bubbles --version says '$version'"
for size in 16 22 24 32 48 64 128 256 512; do
  [ -s "$root/usr/share/icons/hicolor/${size}x$size/apps/bubbles.png" ] || fail "no ${size}x$size icon"
done
for f in /usr/share/applications/bubbles.desktop /usr/share/metainfo/bubbles.metainfo.xml \
  /usr/share/man/man6/bubbles.6.gz /usr/share/man/man6/bubbles-verify.6.gz /usr/share/bubbles/assets/tapgame.json; do
  [ -s "$root$f" ] || fail "$f is not installed"
done
shots=$(grep -o 'file://[^<]*' "$root/usr/share/metainfo/bubbles.metainfo.xml" || true)
[ -n "$shots" ] || fail "the metainfo names no installed screenshot"
for shot in $shots; do
  [ -s "$root${shot#file://}" ] || fail "the metainfo's screenshot ${shot#file://} is not installed"
done

# A headless tap game from the installed assets prints what the build tree's game prints.
run=(--headless --scene TapGame --seed 3 --autoplay best --frames 900 --print-state)
in_root bubbles "${run[@]}" --log /root/tapgame.log >"$work/installed.txt" 2>"$work/installed.err" ||
  { cat "$work/installed.err" >&2; fail "the installed headless tap game"; }
mkdir -p "$work/host"
env XDG_DATA_HOME="$work/host" XDG_CACHE_HOME="$work/host" SDL_AUDIODRIVER=dummy \
  "$build_game" "${run[@]}" --prefs "$work/host/prefs.db" >"$work/expected.txt" 2>"$work/expected.err" ||
  { cat "$work/expected.err" >&2; fail "the build tree's tap game"; }
python3 - "$work/installed.txt" "$work/expected.txt" <<'PY' || fail "the installed tap game's final state"
import json, sys
installed = [json.loads(line) for line in open(sys.argv[1])]
expected = [json.loads(line) for line in open(sys.argv[2])]
settled = [e for e in installed if e.get("event") == "settled"]
if len(settled) < 3:
    sys.exit(f"only {len(settled)} settled boards")
last = settled[-1]
if (last["columns"], last["rows"]) != (9, 14) or last["score"] <= 0 or last["score"] % 20:
    sys.exit(f"final state {last}")
if last["board"].count("=") != 9 * 14:
    sys.exit(f"final board {last['board']}")
if installed != expected:
    sys.exit(f"{len(installed)} lines differ from the build tree's {len(expected)}")
print(f"tap game: {len(settled)} settled boards, final score {last['score']}")
PY
if grep -E '\[(error|warning)\]' "$root/root/tapgame.log" >&2; then fail "the installed game logged the above"; fi

# The installed verifier, which the server runs on score submissions, accepts that match's replay.
in_root bubbles --headless --scene TapGame --seed 3 --autoplay best --seconds 200 --record /root/tapgame.replay \
  >/dev/null 2>&1 || fail "recording the installed tap game"
verdict=$(in_root bubbles-verify /root/tapgame.replay 2>"$work/verify.err") ||
  { cat "$work/verify.err" >&2; fail "the installed bubbles-verify refused its own replay: $verdict"; }
case $verdict in '{"ok":true'*) ;; *) fail "bubbles-verify said: $verdict" ;; esac

# The server: its help, and a start from the installed configuration as the service's user: it finds
# its room types, opens its accounts database in the state folder (made as systemd would) and answers
# its health checks over loopback until SIGTERM stops it.
in_root bubbles-server --help >"$work/server-help.txt" || fail "bubbles-server --help"
grep -q -- '--config' "$work/server-help.txt" || fail "bubbles-server --help lists no --config"
getent_line=$(in_root getent passwd bubbles-server) || fail "no bubbles-server user"
[ "$(echo "$getent_line" | cut -d: -f6)" = /var/lib/bubbles-server ] || fail "the user's home: $getent_line"
[ -f "$root/lib/systemd/system/bubbles-server.service" ] || fail "no systemd unit"
[ -L "$root/etc/systemd/system/multi-user.target.wants/bubbles-server.service" ] || fail "the unit is not enabled"
grep -q '^ExecStart=/usr/bin/bubbles-server --config /etc/bubbles/bubbles-server.conf$' \
  "$root/lib/systemd/system/bubbles-server.service" || fail "the unit does not start the server with its configuration"
[ -f "$root/etc/bubbles/bubbles-server.conf" ] || fail "no /etc/bubbles/bubbles-server.conf"
in_root install -d -o bubbles-server -g bubbles-server -m 750 /var/lib/bubbles-server
"$here/installed_server.py" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  setpriv --reuid=bubbles-server --regid=bubbles-server --init-groups \
  bubbles-server --config /etc/bubbles/bubbles-server.conf --port 0 --drain-sec 0 >"$work/server.log" 2>&1 ||
  { cat "$work/server.log" >&2; fail "the server from its installed configuration"; }
[ -s "$root/var/lib/bubbles-server/accounts.db" ] || { cat "$work/server.log" >&2; fail "no accounts database"; }
grep -q 'replays verified by /usr/games/bubbles-verify' "$work/server.log" ||
  { cat "$work/server.log" >&2; fail "the installed server does not find the installed verifier"; }

# Purged, with what was installed for them, the packages leave only the data folders.
rm -rf "$root/tmp/debs" "$root/root/tapgame.log" "$root/root/tapgame.replay"
in_root apt-get purge -y -q --autoremove bubbles bubbles-server >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log" >&2; fail "apt-get purge"; }
! in_root getent passwd bubbles-server >/dev/null || fail "the bubbles-server user is left"
! in_root getent group bubbles-server >/dev/null || fail "the bubbles-server group is left"
[ -s "$root/var/lib/bubbles-server/accounts.db" ] || fail "the purge took the accounts database"
snapshot >"$work/after.txt"
cat "$root"/var/lib/dpkg/info/*.list | sed 's#^#.#' | sort -u >"$work/owned.txt"
comm -13 "$work/before.txt" "$work/after.txt" | comm -23 - "$work/owned.txt" | grep -v -E \
  -e '^\./(run|var/lib/(dpkg|apt|ucf)|var/cache/(apt|debconf|ldconfig|fontconfig)|var/log|etc/alternatives)(/|$)' \
  -e '^\./etc/(ld\.so\.cache|(passwd|group|shadow|gshadow)-)$' \
  -e '^\./root/\.(local|local/share|cache)$' \
  -e '^\./(root/\.local/share/bubbles|root/\.cache/bubbles|var/lib/bubbles-server)(/|$)' \
  >"$work/left.txt" || true
if [ -s "$work/left.txt" ]; then
  cat "$work/left.txt" >&2
  fail "the purged packages left the files above"
fi
echo "both packages installed, ran and were purged, leaving only the data folders"
