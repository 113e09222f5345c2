#!/usr/bin/env bash
# Installs what the WebAssembly build, its dependency build (scripts/web-deps.sh)
# and its browser tests need. Safe to run again; does nothing when all is present.
set -euo pipefail
packages=(
  emscripten binaryen node-acorn nodejs
  chromium fonts-dejavu-core
  cmake ninja-build make pkg-config python3
  dpkg-dev xz-utils ca-certificates
  tcl
  nlohmann-json3-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "setup-web: installing ${missing[*]}" >&2
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
