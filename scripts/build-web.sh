#!/usr/bin/env bash
# Builds the browser version: build-web/colossus.html with its .js, .wasm and .data (the preloaded files), and
# what makes it an app that installs and plays offline: manifest.webmanifest, icons/ and sw.js.
# Installs what it needs from Debian, builds the libraries from Debian's sources once (scripts/web-deps.sh keeps
# them outside the clone), then the game with emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
PACKAGES=(emscripten node-acorn cmake ninja-build tcl dpkg-dev libglm-dev nlohmann-json3-dev libfmt-dev
          libspdlog-dev libstb-dev fonts-wqy-microhei fonttools)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Debian's emscripten runs on the system's Python and finds its JavaScript parser among Debian's node modules,
# whichever python3 and node come first on the PATH.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
DEPS=$(JOBS="${JOBS:-$(nproc)}" bash scripts/web-deps.sh)

# The header-only libraries of the machine's packages, each linked in alone.
HOST="$ROOT/build-web/host-include"
mkdir -p "$HOST"
for d in glm nlohmann spdlog fmt stb; do
  ln -sfn "/usr/include/$d" "$HOST/$d"
done

# The interface font, cut down to the characters the game's texts use: nearly all of the download otherwise.
python3 tools/web/font_subset.py /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$ROOT/build-web/font/interface.ttf"

emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCOLOSSUS_WEB_DEPS="$DEPS" -DCOLOSSUS_WEB_HOST_INCLUDE="$HOST" \
  -DCOLOSSUS_WEB_FONT="$ROOT/build-web/font/interface.ttf" >/dev/null
cmake --build build-web/game -j "${JOBS:-$(nproc)}"
for f in colossus.html colossus.js colossus.wasm colossus.data; do
  cp "build-web/game/$f" "build-web/$f"
done
# The icons are drawn again only when their drawing changes (it takes a few seconds).
stamp=$(sha256sum tools/web/make_icons.py | cut -c1-16)
if [ "$(cat build-web/icons/.drawn 2>/dev/null)" != "$stamp" ]; then
  python3 tools/web/make_icons.py build-web/icons
  echo "$stamp" >build-web/icons/.drawn
fi
python3 tools/web/offline_files.py build-web
echo "build-web: $(cd build-web && ls -l colossus.html colossus.js colossus.wasm colossus.data | awk '{print $5, $9}' | tr '\n' ' ')"
