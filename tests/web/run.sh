#!/bin/sh
# The browser build's end-to-end tests against already built trees; builds nothing.
#   tests/web/run.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]    (defaults: build, build-web)
# Needs node and npm, Chromium (on PATH, or CHROMIUM=/path/to/it) and sqlite3.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
native=$(cd "${1:-$root/build}" && pwd)
web=$(cd "${2:-$root/build-web}" && pwd)
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
exec node "$here/run.mjs" --native "$native" --web "$web"
