#!/usr/bin/env bash
# Builds the Debian packages bubbles_VERSION_ARCH.deb and bubbles-server_VERSION_ARCH.deb into dist/
# from a release build with Debian's build flags (debian/rules, debhelper), then runs lintian on them.
# The build folder (build-package/) is kept, so a second run only compiles what changed.
#   scripts/package.sh           set-up, build, packages, lintian
#   PACKAGE_JOBS=N               build jobs (default: the machine's cores)
# Prints the full paths of the two packages on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2

version=$(sed -n 's/^project(bubbles VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog=$(dpkg-parsechangelog -S Version)
if [ "$version" != "$changelog" ]; then
  echo "package.sh: CMakeLists.txt says version $version, debian/changelog $changelog" >&2
  exit 1
fi
metainfo=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' data/bubbles.metainfo.xml.in | head -n1)
if [ "$version" != "$metainfo" ]; then
  echo "package.sh: CMakeLists.txt says version $version, the metainfo's newest release $metainfo" >&2
  exit 1
fi
dpkg-checkbuilddeps

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -f dist/bubbles_*.deb dist/bubbles-server_*.deb
export DEB_BUILD_OPTIONS="parallel=${PACKAGE_JOBS:-$(nproc)}${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
# As dpkg-buildpackage does, without its files beside the source folder.
debian/rules clean >&2
debian/rules build >&2
fakeroot debian/rules binary >&2

game=$PWD/dist/bubbles_${version}_${arch}.deb
server=$PWD/dist/bubbles-server_${version}_${arch}.deb
for deb in "$game" "$server"; do
  [ -f "$deb" ] || { echo "package.sh: $deb was not built" >&2; exit 1; }
done
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --display-info "$game" "$server" >&2
echo "$game"
echo "$server"
