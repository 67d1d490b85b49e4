#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's sources, and prints the folder they were
# installed into (everything else goes to standard error).
# Debian's emscripten ships no ports that work offline, so SDL2, Bullet, Recast/Detour, ImGui and SQLite
# come from `apt-get source`, through a private source list that leaves the machine's own lists alone.
# They live outside the clone, in COLOSSUS_WEB_DEPS_CACHE (default ~/.cache/colossus/web-deps), in a folder
# named after what went into them: this script, the compiler and the packages' versions. A folder whose files
# no longer match the checksums written when it was built is built again.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${COLOSSUS_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/colossus/web-deps}"
JOBS="${JOBS:-$(nproc)}"
SOURCES=(libsdl2 bullet recastnavigation imgui sqlite3)

key=$({
  cat "$ROOT/scripts/web-deps.sh"
  emcc --version 2>/dev/null | head -n 1
  # The binary packages of the same sources carry the versions apt-get source will fetch.
  for p in libsdl2-dev libbullet-dev librecast-dev libimgui-dev libsqlite3-dev; do
    echo "$p $(apt-cache policy "$p" 2>/dev/null | awk '/Candidate:/ { print $2 }')"
  done
} | sha256sum | cut -c1-16)
DEST="$CACHE/$key"
if [ -f "$DEST/manifest" ] && (cd "$DEST/prefix" && sha256sum --check --quiet --strict ../manifest) >/dev/null 2>&1; then
  echo "web-deps: kept in $DEST" >&2
  echo "$DEST/prefix"
  exit 0
fi
[ -d "$DEST" ] && echo "web-deps: $DEST does not match its checksums; building it again" >&2
rm -rf "$DEST"
mkdir -p "$CACHE"
OUT=$(mktemp -d "$CACHE/$key.building.XXXXXX")
trap 'rm -rf "$OUT"' EXIT
SRC="$OUT/src"
PREFIX="$OUT/prefix"
mkdir -p "$SRC" "$PREFIX/include" "$PREFIX/lib"
started=$(date +%s)
took() { echo "web-deps: $1 in $(($(date +%s) - $2)) s" >&2; }

# The machine's suites, with their sources this time, under a private state folder.
APT="$OUT/apt"
mkdir -p "$APT/sources.list.d" "$APT/lists/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  grep -q 'debian' "$f" || continue
  sed 's/^Types: deb$/Types: deb-src/' "$f" > "$APT/sources.list.d/$(basename "$f")"
done
aptq() { apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/sources.list.d" \
  -o Dir::State::Lists="$APT/lists" "$@"; }
aptq update -qq >&2
fetch() { # fetch PACKAGE: unpacks Debian's source of PACKAGE under $SRC; prints its folder
  (cd "$SRC" && aptq source -qq --only-source "$1" >&2) || return 1
  ls -d "$SRC/$1"-*/ | head -n 1
}
cmake_lib() { # cmake_lib NAME SOURCE-DIR CMAKE-ARGS...: configures, builds and installs into $PREFIX
  local name="$1" dir="$2" t=$(date +%s); shift 2
  emcmake cmake -S "$dir" -B "$OUT/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$OUT/build-$name" -j "$JOBS" >/dev/null
  cmake --install "$OUT/build-$name" >/dev/null
  took "$name" "$t"
}

cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
cmake_lib bullet "$(fetch bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
# Agents steer round buildings with Recast/Detour in the browser as on the desktop: no source, no browser build.
if ! d="$(fetch recastnavigation)" || [ -z "$d" ] || [ ! -f "$d/CMakeLists.txt" ]; then
  echo "web-deps: FAILED: could not fetch Debian's source of recastnavigation (apt-get source recastnavigation)." >&2
  echo "web-deps: the browser build needs it for navigation; check the machine's deb-src access and run again." >&2
  exit 1
fi
cmake_lib recast "$d" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

# ImGui and SQLite: a handful of C/C++ files each, compiled straight into static libraries.
t=$(date +%s)
d="$(fetch imgui)"
mkdir -p "$OUT/build-imgui" "$PREFIX/include/imgui"
for f in imgui imgui_draw imgui_tables imgui_widgets; do
  em++ -O2 -c "$d/$f.cpp" -o "$OUT/build-imgui/$f.o" &
done
wait
emar rcs "$PREFIX/lib/libimgui.a" "$OUT"/build-imgui/*.o
cp "$d"/imgui.h "$d"/imconfig.h "$d"/imgui_internal.h "$d"/imstb_*.h "$PREFIX/include/imgui/"
took imgui "$t"
t=$(date +%s)
d="$(fetch sqlite3)"
mkdir -p "$OUT/build-sqlite"
# The amalgamation is generated with the machine's own compiler and tclsh, then compiled for the browser.
(cd "$OUT/build-sqlite" && "$d/configure" --disable-tcl >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null)
emcc -O2 -c "$OUT/build-sqlite/sqlite3.c" -o "$OUT/build-sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
  -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
emar rcs "$PREFIX/lib/libsqlite3.a" "$OUT/build-sqlite/sqlite3.o"
cp "$OUT/build-sqlite/sqlite3.h" "$PREFIX/include/"
took sqlite "$t"

# Only the installed libraries and headers are kept, with their checksums; the sources and builds go.
find "$OUT" -mindepth 1 -maxdepth 1 ! -name prefix -exec rm -rf {} +
(cd "$PREFIX" && find . -type f -print0 | sort -z | xargs -0 sha256sum) > "$OUT/manifest"
mv -T "$OUT" "$DEST" 2>/dev/null || true # another run may have finished it first: both built the same
# Folders of earlier keys are of no more use, nor a build that was cut off long ago.
find "$CACHE" -mindepth 1 -maxdepth 1 ! -name "$key" ! -name "*.building.*" -exec rm -rf {} +
find "$CACHE" -mindepth 1 -maxdepth 1 -name "*.building.*" -mmin +720 -exec rm -rf {} +
took "all libraries" "$started"
echo "$DEST/prefix"
