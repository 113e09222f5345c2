#!/usr/bin/env bash
# Set-up, build and the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUBBLES_WERROR=ON scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "${BUILD_JOBS:-$(nproc)}"
