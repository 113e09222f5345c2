#!/usr/bin/env bash
# Starts a standalone bubbles-server for the local network (builds it first when needed).
# Players point their game at it with the stored settings "RoomServerHost" and "RoomServerPort".
#   scripts/server.sh                    listen on every address, port 7350
#   BIND=192.168.1.5 PORT=7400 scripts/server.sh --max-rooms 2000
#   scripts/server.sh --redis 10.0.0.2:6379 --public-host 10.0.0.7    one node of several
#   scripts/server.sh --tls-cert cert.pem --tls-key key.pem    TLS only (players set "RoomServerTls" = 1)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${BUILD_DIR:-build}/server/bubbles-server
if [ ! -x "$exe" ]; then
  BUILD_JOBS=${BUILD_JOBS:-4} scripts/build.sh >/dev/null
fi
exec "$exe" --bind "${BIND:-0.0.0.0}" --port "${PORT:-7350}" "$@"
