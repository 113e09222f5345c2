#!/usr/bin/env bash
# Figures of the browser build in headless Chromium against a real bubbles-server --web on loopback:
# transfer size, time to the title screen's first frame (cold and warm cache), idle processor time of the
# tab, and the frame gaps while a tap game's board falls in. Needs build/ and build-web/ (scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node tests/web/run.mjs --native "${1:-build}" --web "${2:-build-web}" --only figures
