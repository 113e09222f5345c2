#!/usr/bin/env bash
# Starts the real bubbles-server on its account database and kills it with SIGKILL at random moments
# while clients sign up, rename, refresh and sign out; fails when an acknowledged write is missing,
# something never written appears or the SQLite file fails its integrity check. Runs on an SQLite
# file, then on a throw-away PostgreSQL cluster.
#   scripts/killtest_accounts.sh [KILLS] [SEED]      (default 300 kills per store; several minutes each)
#   STORES="sqlite" scripts/killtest_accounts.sh ...  (one store only)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
command -v python3 >/dev/null || {
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends python3
}
scripts/build.sh >/dev/null
status=0
for store in ${STORES:-sqlite postgres}; do
  args=(--exe "${BUILD_DIR:-build}/server/bubbles-server" --store "$store" --kills "${1:-300}")
  [ -n "${2:-}" ] && args+=(--seed "$2")
  python3 scripts/killtest_accounts.py "${args[@]}" || status=1
done
exit $status
