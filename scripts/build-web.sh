#!/usr/bin/env bash
# Builds the browser version: build-web/colossus.html with its .js, .wasm and .data (the preloaded files).
# Installs what it needs from Debian, builds the libraries from Debian's sources once (scripts/web-deps.sh keeps
# them outside the clone), then the game with emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
PACKAGES=(emscripten node-acorn cmake ninja-build tcl dpkg-dev libglm-dev nlohmann-json3-dev libfmt-dev
          libspdlog-dev libstb-dev fonts-wqy-microhei)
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

emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCOLOSSUS_WEB_DEPS="$DEPS" -DCOLOSSUS_WEB_HOST_INCLUDE="$HOST" >/dev/null
cmake --build build-web/game -j "${JOBS:-$(nproc)}"
for f in colossus.html colossus.js colossus.wasm colossus.data; do
  cp "build-web/game/$f" "build-web/$f"
done
echo "build-web: $(cd build-web && ls -l colossus.html colossus.js colossus.wasm colossus.data | awk '{print $5, $9}' | tr '\n' ' ')"
