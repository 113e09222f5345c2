#!/usr/bin/env bash
# Set-up, build and start the game; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/bubbles" "$@"
