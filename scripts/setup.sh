#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root, or through sudo) and builds everything (build/,
# optimised, warnings as errors, through ccache).
set -euo pipefail
cd "$(dirname "$0")/.."
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev libimgui-dev libopenal-dev libglm-dev nlohmann-json3-dev libfmt-dev libspdlog-dev
  libsqlite3-dev sqlite3 libgtest-dev libgmock-dev libbenchmark-dev fonts-wqy-microhei xvfb xauth
  clang libclang-rt-14-dev ccache clang-format-14 clang-tidy-14
)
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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
