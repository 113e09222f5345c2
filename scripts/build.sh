#!/usr/bin/env bash
# Configures and builds into build/ (set BUILD_DIR to change it). The game and the tests build with one
# configuration (warnings as errors), so scripts/play.sh after scripts/test.sh rebuilds nothing.
# BUBBLES_WEB_BUILD_DIR, when set, names a browser build (scripts/build-web.sh) for the suite's browser
# tests; unset, the folder's last choice stays.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
options=()
[ -n "${BUBBLES_WEB_BUILD_DIR+set}" ] && options=(-DBUBBLES_WEB_BUILD_DIR="$BUBBLES_WEB_BUILD_DIR")
# BUBBLES_PACKAGE_TEST (ON/OFF), when set, adds or removes the Debian package test; unset, it stays.
[ -n "${BUBBLES_PACKAGE_TEST+set}" ] && options+=(-DBUBBLES_PACKAGE_TEST="$BUBBLES_PACKAGE_TEST")
cmake -S . -B "$build_dir" -G Ninja -DBUBBLES_WERROR=${BUBBLES_WERROR:-ON} -DBUBBLES_SANITIZE=${BUBBLES_SANITIZE:-OFF} \
  "${options[@]}" >/dev/null
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}"
