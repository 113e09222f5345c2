#!/usr/bin/env bash
# Configures and builds into build/ (set BUILD_DIR to change it). The game and the tests build with one
# configuration (warnings as errors), so scripts/play.sh after scripts/test.sh rebuilds nothing.
# BUBBLES_WEB_BUILD_DIR names a browser build (scripts/build-web.sh) for the suite's browser tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DBUBBLES_WERROR=${BUBBLES_WERROR:-ON} -DBUBBLES_SANITIZE=${BUBBLES_SANITIZE:-OFF} \
  -DBUBBLES_WEB_BUILD_DIR="${BUBBLES_WEB_BUILD_DIR:-}" >/dev/null
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}"
