#!/usr/bin/env bash
# Builds the browser version of the game into build-web/play (bubbles.html, .js, .wasm, .data, the
# manifest, the service worker and the icon); the libraries come from scripts/web-deps.sh's cache.
# Prints the folder to serve as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-web.sh >&2
prefix=$(scripts/web-deps.sh)
# Debian's emscripten runs its JavaScript optimiser with node and needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build_dir=${WEB_BUILD_DIR:-build-web}
emcmake cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUBBLES_WEB_PREFIX="$prefix" >&2
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}" >&2
echo "$build_dir/play"
