#!/usr/bin/env bash
# Set-up, build and the whole test suite.
#   scripts/test.sh             warnings as errors, build/
#   scripts/test.sh --sanitize  the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR=${BUILD_DIR:-build-sanitize}
  export BUBBLES_SANITIZE=ON
  # Findings fail the run; leaks are findings too.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
BUBBLES_WERROR=ON scripts/build.sh
# The end-to-end tests run real game and server processes in real time; on a loaded machine one may miss
# its moment, so a failed test gets one more run (a fault that repeats still fails the suite).
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "${BUILD_JOBS:-$(nproc)}" --repeat until-pass:2
