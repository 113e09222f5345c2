#!/usr/bin/env bash
# Starts the real game headless several hundred times on one settings file and kills it with SIGKILL at
# random moments; fails when a completed write is missing, a total went down or the file does not open.
#   scripts/killtest.sh [KILLS] [SEED]      (default 300 kills; a few minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/killtest_common.sh
args=(--exe "${BUILD_DIR:-build}/bubbles" --kills "${1:-300}")
[ -n "${2:-}" ] && args+=(--seed "$2")
exec python3 scripts/killtest.py "${args[@]}"
