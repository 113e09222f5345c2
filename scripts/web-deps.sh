#!/usr/bin/env bash
# Builds the libraries of the WebAssembly build once, from Debian's own source
# packages, into a cache outside the tree, and prints the install prefix as the
# last line on stdout:   prefix=$(scripts/web-deps.sh)
#
# The prefix folder is named after a hash of the source package versions (and
# their .dsc hashes), the emscripten version and RECIPE below; a run that finds
# a finished prefix for the same key returns it at once.
#
# Environment:
#   BUBBLES_WEB_CACHE    cache root (default ${XDG_CACHE_HOME:-$HOME/.cache}/bubbles-web)
#   BUBBLES_WEB_REFRESH  1 to refresh the source package lists first
#   BUBBLES_WEB_JOBS     parallel jobs (default: nproc)
#   BUBBLES_WEB_KEEP     1 to keep the build folder of a failed build
set -euo pipefail

# Bump whenever a build step or flag below changes, so old prefixes are not reused.
RECIPE=1
SOURCE_PACKAGES=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image box2d sqlite3 libsodium)

# Everything but the final prefix line goes to stderr.
exec 3>&1 1>&2

log() { echo "web-deps: [$(date +%T)] $*" >&2; }
die() { log "error: $*"; exit 1; }

cache=${BUBBLES_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bubbles-web}
jobs=${BUBBLES_WEB_JOBS:-$(nproc)}

for tool in emcc emcmake emconfigure emmake emar apt-get dpkg-source cmake ninja make tclsh gcc autoreconf libtoolize flock sha256sum; do
  command -v "$tool" >/dev/null || die "'$tool' not found; run scripts/setup-web.sh first"
done
[ -d /usr/include/nlohmann ] || die "nlohmann headers missing; run scripts/setup-web.sh first"

# Debian's emscripten runs its JS optimiser with node and needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mkdir -p "$cache"
cache=$(cd "$cache" && pwd -P)

# One build at a time per cache; a second caller waits and then reuses the result.
exec 9>"$cache/.lock"
flock 9

# --- Our own apt state for deb-src, so the machine's package lists stay untouched.
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/sources"

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || die "cannot tell the Debian release from /etc/os-release"

# Mirror the machine's Debian entries (same URIs and suites) as deb-src; entries for
# other releases or third-party repositories are left out, they have no Debian sources.
make_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk -v rel="$codename" '
      function flush() {
        if (n && types ~ /(^|[ \t])deb([ \t]|$)/ && suites ~ ("(^|[ \t])" rel "([-a-z]*)?([ \t]|$)")) {
          for (i = 1; i <= n; i++) print (lines[i] ~ /^Types:/ ? "Types: deb-src" : lines[i])
          print ""
        }
        n = 0; types = ""; suites = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      { lines[++n] = $0 }
      /^Types:/ { types = $0; sub(/^Types:/, "", types) }
      /^Suites:/ { suites = $0; sub(/^Suites:/, "", suites) }
      END { flush() }
    ' "$f"
  done
}
make_list() {
  [ -f /etc/apt/sources.list ] || return 0
  awk -v rel="$codename" '
    $1 == "deb" {
      # deb [options] uri suite components...
      i = 2; if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) ~ ("^" rel "([-a-z]*)?$")) { $1 = "deb-src"; print }
    }' /etc/apt/sources.list
}
new_sources=$(make_sources)
new_list=$(make_list)
[ -n "$new_sources$new_list" ] || die "no Debian $codename entries found in the machine's apt sources"
sources_changed=0
if [ "$new_sources" != "$(cat "$apt_dir/deb-src.sources" 2>/dev/null)" ] ||
   [ "$new_list" != "$(cat "$apt_dir/deb-src.list" 2>/dev/null)" ]; then
  printf '%s\n' "$new_sources" >"$apt_dir/deb-src.sources"
  printf '%s\n' "$new_list" >"$apt_dir/deb-src.list"
  sources_changed=1
fi
# apt reads one-line entries from SourceList and deb822 ones from SourceParts.
mkdir -p "$apt_dir/parts"
rm -f "$apt_dir/parts/"*
[ -n "$new_sources" ] && cp "$apt_dir/deb-src.sources" "$apt_dir/parts/deb-src.sources"
apt_opts=(
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Etc::SourceList="$apt_dir/deb-src.list"
  -o Dir::Etc::SourceParts="$apt_dir/parts"
  -o Dir::Cache="$apt_dir/cache"
)
# Downloads into our own folders need no privilege drop; avoids apt's sandbox warning.
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)

refresh_lists() {
  log "refreshing Debian source package lists"
  apt-get "${apt_opts[@]}" -qq update
}
if [ "$sources_changed" = 1 ] || [ "${BUBBLES_WEB_REFRESH:-0}" = 1 ] ||
   ! compgen -G "$apt_dir/lists/*Sources*" >/dev/null; then
  refresh_lists
fi

# "name version sha256" of the .dsc that apt-get source would fetch, per package.
resolve() {
  apt-get "${apt_opts[@]}" -qq source --print-uris "${SOURCE_PACKAGES[@]}" 2>/dev/null |
    awk '$2 ~ /\.dsc$/ { n = $2; sub(/\.dsc$/, "", n); split(n, p, "_"); sub(/^SHA256:/, "", $4); print p[1], p[2], $4 }'
}
resolved=$(resolve || true)
if [ "$(printf '%s\n' "$resolved" | grep -c .)" -ne ${#SOURCE_PACKAGES[@]} ]; then
  refresh_lists
  resolved=$(resolve) || die "apt-get source cannot find all of: ${SOURCE_PACKAGES[*]}"
fi
[ "$(printf '%s\n' "$resolved" | grep -c .)" -eq ${#SOURCE_PACKAGES[@]} ] ||
  die "could not resolve every source package: $resolved"
version_of() { printf '%s\n' "$resolved" | awk -v p="$1" '$1 == p { print $2 }'; }

em_version=$(emcc -dumpversion)
em_package=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo unknown)
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev 2>/dev/null || echo unknown)
manifest=$(
  echo "recipe $RECIPE"
  echo "emscripten $em_version $em_package"
  echo "nlohmann-json3-dev $json_version"
  printf '%s\n' "$resolved" | sort
)
key="r$RECIPE-em$em_version-$(printf '%s\n' "$manifest" | sha256sum | cut -c1-16)"
prefix=$cache/$key

if [ -d "$prefix" ] && [ ! -L "$prefix" ] && [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix" >&3
  exit 0
fi

# --- Cold build. The prefix path is a symlink into the work folder while building,
# so installed config files hold their final paths; it becomes the real folder
# (with .complete inside) only once every library is in.
log "building $key with $jobs jobs"
rm -rf "$prefix"
work=$(mktemp -d "$cache/.build-$key.XXXXXX")
cleanup() {
  local rc=$?
  stop_groups
  if [ -L "$prefix" ]; then rm -f "$prefix"; fi
  if [ $rc -ne 0 ] && [ "${BUBBLES_WEB_KEEP:-0}" = 1 ]; then
    log "build failed; kept $work"
  else
    rm -rf "$work"
  fi
  [ $rc -eq 0 ] || log "build failed (exit $rc); nothing was cached"
}
# Background build groups (see below); stopped with their builds on any exit.
group_pids=()
stop_groups() { # each group is its own process group (set -m), so its builds stop with it
  local pid
  for pid in "${group_pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  group_pids=()
}
trap cleanup EXIT
mkdir -p "$work/prefix" "$work/src" "$work/build"
ln -s "$work/prefix" "$prefix"
started=$SECONDS

# Source packages are kept between recipes; apt checks them against the signed lists.
(cd "$cache/sources" && apt-get "${apt_opts[@]}" -qq source --download-only "${SOURCE_PACKAGES[@]}")
unpack() { # unpacks a source package with Debian's patches applied into $work/src/<pkg>
  local pkg=$1 ver
  ver=$(version_of "$pkg")
  dpkg-source --no-check -x "$cache/sources/${pkg}_${ver#*:}.dsc" "$work/src/$pkg" >"$work/src/$pkg.log" 2>&1 ||
    { cat "$work/src/$pkg.log" >&2; die "unpacking $pkg failed"; }
}
for pkg in "${SOURCE_PACKAGES[@]}"; do unpack "$pkg"; done

common_flags="-O2"
step() { # name log-file command...: runs a step with its output in a log, shows the tail on failure
  local name=$1 logfile=$2
  shift 2
  "$@" >"$logfile" 2>&1 || { tail -40 "$logfile" >&2; die "$name failed (log: $logfile; BUBBLES_WEB_KEEP=1 keeps it)"; }
}
cmake_lib() { # name source-package cmake-args...
  local name=$1 dir=$work/src/$2 b=$work/build/$1
  shift 2
  log "$name"
  step "configuring $name" "$b.configure.log" emcmake cmake -S "$dir" -B "$b" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_PREFIX_PATH=/ \
    -DCMAKE_C_FLAGS_RELEASE="$common_flags -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="$common_flags -DNDEBUG" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  step "building $name" "$b.build.log" cmake --build "$b" -j "$jobs"
  step "installing $name" "$b.install.log" cmake --install "$b"
}

build_sdl2() {
  cmake_lib SDL2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_freetype() {
  cmake_lib freetype freetype \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
}

build_sdl2_ttf() {
  cmake_lib SDL2_ttf libsdl2-ttf -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
}

# We only play PCM we synthesise: no codecs, no decoder libraries.
build_sdl2_mixer() {
  cmake_lib SDL2_mixer libsdl2-mixer \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}

# PNG only, through the bundled stb_image (load) and miniz (save); no libpng.
build_sdl2_image() {
  local f off=()
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$f=OFF")
  done
  cmake_lib SDL2_image libsdl2-image \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON "${off[@]}"
}

build_box2d() {
  cmake_lib box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# SQLite: the amalgamation is generated by the host tools of its full tree (needs
# tclsh and a native cc), then compiled with emcc. No threads in this build.
build_sqlite3() {
  local b=$work/build/sqlite3 version
  log "sqlite3"
  mkdir -p "$b"
  cd "$b"
  step "configuring sqlite3" configure.log "$work/src/sqlite3/configure" --disable-tcl
  step "generating sqlite3.c" amalgamation.log make sqlite3.c
  step "compiling sqlite3" compile.log emcc $common_flags -DNDEBUG -c sqlite3.c -o sqlite3.o \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_MATH_FUNCTIONS \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
  step "archiving sqlite3" archive.log emar rcs libsqlite3.a sqlite3.o
  install -D -m644 libsqlite3.a "$prefix/lib/libsqlite3.a"
  install -D -m644 sqlite3.h "$prefix/include/sqlite3.h"
  install -D -m644 sqlite3ext.h "$prefix/include/sqlite3ext.h"
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (emscripten build)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

# libsodium: portable C only (no asm, no threads), as its own emscripten notes do.
# Cross-compiling, so configure runs no test programs.
build_libsodium() {
  local b=$work/build/libsodium
  log "libsodium"
  cd "$work/src/libsodium"
  step "autoreconf libsodium" "$b.autoreconf.log" autoreconf -fi
  step "configuring libsodium" "$b.configure.log" emconfigure ./configure \
    --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared --enable-static \
    --without-pthreads --disable-ssp --disable-asm --disable-pie CFLAGS="$common_flags"
  step "building libsodium" "$b.build.log" emmake make -j "$jobs"
  step "installing libsodium" "$b.install.log" emmake make install
}

# Configure steps run their checks one at a time (each one an emcc link), so the
# independent chains run side by side; SDL2_ttf needs both SDL2 and FreeType.
run_group() { # runs the named build functions in order, in a background subshell
  ( trap - EXIT; for f in "$@"; do "$f"; done ) &
  group_pids+=($!)
}
group_pids=()
set -m
run_group build_sdl2 build_sdl2_mixer build_sdl2_image
run_group build_freetype build_box2d build_sqlite3
run_group build_libsodium
set +m
# The first failure stops the other groups instead of letting them run to the end.
running=("${group_pids[@]}")
while [ ${#running[@]} -gt 0 ]; do
  still=()
  for pid in "${running[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      still+=("$pid")
    elif ! wait "$pid"; then
      stop_groups
      die "a library failed to build (see above)"
    fi
  done
  running=("${still[@]+"${still[@]}"}")
  [ ${#running[@]} -eq 0 ] || sleep 1
done
group_pids=()
build_sdl2_ttf

# nlohmann/json is header-only: Debian's own headers and (relocatable) CMake config.
log "nlohmann_json"
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -a /usr/include/nlohmann "$prefix/include/"
cp -a /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# Anything that still points into the work folder would break after the rename.
if grep -rIl -- "$work" "$work/prefix" >/dev/null 2>&1; then
  grep -rIl -- "$work" "$work/prefix" >&2
  die "installed files refer to the temporary build folder"
fi

{
  printf '%s\n' "$manifest"
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((SECONDS - started))s"
} >"$work/prefix/manifest.txt"
touch "$work/prefix/.complete"
rm -f "$prefix"
mv -T "$work/prefix" "$prefix"
log "built $prefix in $((SECONDS - started))s"
echo "$prefix" >&3
