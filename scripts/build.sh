#!/usr/bin/env bash
# Configures and builds into build/ (set BUILD_DIR to change it).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DBUBBLES_WERROR=${BUBBLES_WERROR:-OFF} -DBUBBLES_SANITIZE=${BUBBLES_SANITIZE:-OFF} >/dev/null
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}"
