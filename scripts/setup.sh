#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Safe to run again.
set -euo pipefail
. "$(dirname "$0")/lib/install_packages.sh"
packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libsodium-dev libboost-dev libhiredis-dev redis-server
  libssl-dev openssl zlib1g-dev
  libpqxx-dev postgresql python3-authlib python3-requests
  xvfb xauth clang-format python3 prometheus
  debhelper dpkg-dev fakeroot lintian debootstrap
)
install_packages "${packages[@]}"
