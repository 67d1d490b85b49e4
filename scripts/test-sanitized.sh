#!/usr/bin/env bash
# The whole test suite in an AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/, clang,
# warnings as errors). Any report ends its process with an error, so the test that caused it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
# -O1 -g1: the suite runs some five times faster than unoptimised, and every report still names file and line.
# The asserts stay in.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCOLOSSUS_SANITIZE=ON -DCOLOSSUS_BENCH=OFF -DCOLOSSUS_WERROR=ON ${CMAKE_EXTRA:-} >/dev/null
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd build-asan
ctest --output-on-failure -j "$JOBS" --timeout 600 ${CTEST_EXTRA:-}
