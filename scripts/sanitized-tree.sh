#!/usr/bin/env bash
# Configures and builds build-asan/: clang at -O1 -g1 with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors, the tests and the libFuzzer targets. The sanitizer suite
# (scripts/test-sanitized.sh) and the fuzzers (scripts/fuzz.sh) both run from it: one compile serves both.
# -O1: the suite runs some five times faster than unoptimised, a fuzzer up to ninety times faster, and
# every report still names file and line. Asserts out, as in the optimised tree: glm asserts every subscript,
# and with them in a fuzzer ran a fifth of the inputs in its time.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCOLOSSUS_SANITIZE=ON -DCOLOSSUS_FUZZ=ON -DCOLOSSUS_BENCH=OFF -DCOLOSSUS_WERROR=ON ${CMAKE_EXTRA:-} >/dev/null
cmake --build build-asan -j "${JOBS:-$(nproc)}"
