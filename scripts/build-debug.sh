#!/usr/bin/env bash
# Builds the game and its libraries unoptimised, asserts in, warnings as errors (build-debug/, clang): the
# warnings an unoptimised build gives that the optimised trees do not. Tests and benchmarks stay out; the
# other trees build and run them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCOLOSSUS_TESTS=OFF -DCOLOSSUS_BENCH=OFF -DCOLOSSUS_WERROR=ON ${CMAKE_EXTRA:-} >/dev/null
cmake --build build-debug -j "${JOBS:-$(nproc)}"
echo "build-debug: every target built"
