#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the project's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.h' '*.cpp' '*.hpp' '*.cc')
[ -z "$files" ] && exit 0
if ! echo "$files" | xargs clang-format --dry-run --Werror >/tmp/bubbles-format.$$ 2>&1; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' /tmp/bubbles-format.$$ | cut -d: -f1 | sort -u | sed 's/^/unformatted: /'
  rm -f /tmp/bubbles-format.$$
  echo "run: git ls-files '*.h' '*.cpp' | xargs clang-format -i"
  exit 1
fi
rm -f /tmp/bubbles-format.$$
