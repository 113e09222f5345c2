#!/usr/bin/env bash
# Builds the browser version and the server, and serves the game at http://127.0.0.1:PORT/play/ with the
# development sign-in provider.  scripts/play-web.sh --lan serves it on every address of this machine, for
# phones on the same network (without the development provider, which only ever listens on loopback).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${PORT:-8080}
lan=0
[ "${1:-}" = "--lan" ] && lan=1
site=$(scripts/build-web.sh)
scripts/setup.sh
scripts/build.sh >/dev/null
if [ $lan = 1 ]; then
  for address in $(hostname -I 2>/dev/null); do echo "Open http://$address:$port/play/ on a device of this network"; done
  exec build/server/bubbles-server --bind 0.0.0.0 --port "$port" --web "$site"
fi
echo "Open http://127.0.0.1:$port/play/ in a browser"
exec build/server/bubbles-server --bind 127.0.0.1 --port "$port" --web "$site" --dev-idp
