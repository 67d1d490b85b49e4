#!/usr/bin/env bash
# Builds every target (game, tests, benchmarks) as Debug and as Release, warnings as errors, each in its own
# folder (build-debug/, build-release/); the tests run on the RelWithDebInfo build (scripts/test.sh). Each type
# warns differently: GCC's flow analysis at -O3 finds what -O2 -g does not, and Debug keeps the asserts in.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
for type in ${BUILD_TYPES:-Debug Release}; do
  dir="build-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCOLOSSUS_WERROR=ON ${CMAKE_EXTRA:-}
  cmake --build "$dir" -j "$JOBS"
  echo "build $type: every target built"
done
