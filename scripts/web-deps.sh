#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's sources, once, into build-web/deps.
# Debian's emscripten ships no ports that work offline, so SDL2, Bullet, Recast/Detour, ImGui and SQLite
# come from `apt-get source`, through a private source list that leaves the machine's own lists alone.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build-web/deps"
SRC="$OUT/src"
PREFIX="$OUT/prefix"
JOBS="${JOBS:-$(nproc)}"
mkdir -p "$SRC" "$PREFIX/include" "$PREFIX/lib"

# The machine's suites, with their sources this time, under a private state folder.
APT="$OUT/apt"
if [ ! -f "$APT/done" ]; then
  mkdir -p "$APT/sources.list.d" "$APT/lists/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -q 'debian' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" > "$APT/sources.list.d/$(basename "$f")"
  done
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/sources.list.d" \
    -o Dir::State::Lists="$APT/lists" update -qq
  touch "$APT/done"
fi
fetch() { # fetch PACKAGE: unpacks Debian's source of PACKAGE under $SRC, once; prints its folder
  local pkg="$1"
  if ! ls -d "$SRC/$pkg"-*/ >/dev/null 2>&1; then
    (cd "$SRC" && apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/sources.list.d" \
       -o Dir::State::Lists="$APT/lists" source -qq --only-source "$pkg" >&2) || return 1
  fi
  ls -d "$SRC/$pkg"-*/ | head -1
}
cmake_lib() { # cmake_lib NAME SOURCE-DIR CMAKE-ARGS...: configures, builds and installs into $PREFIX, once
  local name="$1" dir="$2"; shift 2
  [ -f "$OUT/$name.done" ] && return 0
  emcmake cmake -S "$dir" -B "$OUT/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$OUT/build-$name" -j "$JOBS" >/dev/null
  cmake --install "$OUT/build-$name" >/dev/null
  touch "$OUT/$name.done"
}

cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
cmake_lib bullet "$(fetch bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
# Debian's archive may not hold Recast's source; the browser build then walks its agents straight.
if [ ! -f "$OUT/recast.done" ] && [ ! -f "$OUT/recast.missing" ]; then
  if d="$(fetch recastnavigation 2>/dev/null)" && [ -n "$d" ]; then
    cmake_lib recast "$d" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
  else
    echo "web-deps: no source of recastnavigation to be had; navigation goes without it" >&2
    touch "$OUT/recast.missing"
  fi
fi

# ImGui and SQLite: a handful of C/C++ files each, compiled straight into static libraries.
if [ ! -f "$OUT/imgui.done" ]; then
  d="$(fetch imgui)"
  mkdir -p "$OUT/build-imgui" "$PREFIX/include/imgui"
  for f in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ -O2 -c "$d/$f.cpp" -o "$OUT/build-imgui/$f.o"
  done
  emar rcs "$PREFIX/lib/libimgui.a" "$OUT"/build-imgui/*.o
  cp "$d"/imgui.h "$d"/imconfig.h "$d"/imgui_internal.h "$d"/imstb_*.h "$PREFIX/include/imgui/"
  touch "$OUT/imgui.done"
fi
if [ ! -f "$OUT/sqlite.done" ]; then
  d="$(fetch sqlite3)"
  mkdir -p "$OUT/build-sqlite"
  # The amalgamation is generated with the machine's own compiler and tclsh, then compiled for the browser.
  (cd "$OUT/build-sqlite" && "$d/configure" --disable-tcl >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null)
  emcc -O2 -c "$OUT/build-sqlite/sqlite3.c" -o "$OUT/build-sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$PREFIX/lib/libsqlite3.a" "$OUT/build-sqlite/sqlite3.o"
  cp "$OUT/build-sqlite/sqlite3.h" "$PREFIX/include/"
  touch "$OUT/sqlite.done"
fi
