#!/usr/bin/env bash
# Set-up, build and the whole test suite.
#   scripts/test.sh             build/, with the browser build (build-web/) and its tests in headless Chromium
#   scripts/test.sh --sanitize  the native suite under AddressSanitizer and UndefinedBehaviorSanitizer, build-sanitize/
# As root with Debian's packaging tools (scripts/setup.sh installs them), the plain suite also builds the
# Debian packages and installs them in a fresh chroot (tests/packaging/chroot_install.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR=${BUILD_DIR:-build-sanitize}
  export BUBBLES_SANITIZE=ON
  # Findings fail the run; leaks are findings too.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
  export BUBBLES_WEB_BUILD_DIR=
  export BUBBLES_PACKAGE_TEST=OFF
else
  # The browser build's libraries are built once into a cache outside the tree; later runs reuse them.
  site=$(scripts/build-web.sh)
  export BUBBLES_WEB_BUILD_DIR=$(cd "$site/.." && pwd)
  export BUBBLES_PACKAGE_TEST=ON
  [ "$(id -u)" -eq 0 ] || BUBBLES_PACKAGE_TEST=OFF
  for tool in debootstrap dh lintian fakeroot; do
    command -v "$tool" >/dev/null || BUBBLES_PACKAGE_TEST=OFF
  done
fi
scripts/build.sh
# Every test runs once: the end-to-end tests wait for the processes' events, so a failure is a fault to
# look at, never a moment missed on a loaded machine.
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "${BUILD_JOBS:-$(nproc)}"
