#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/: unoptimised, asserts in, warnings as errors, the
# sanitizers on) and runs each for FUZZ_SECONDS (default 30) from its seed corpus in
# tests/fuzz/corpus/<target>/. A crash fails the run and leaves its input in build-fuzz/crashes/<target>/:
# add it to the corpus folder, where the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-30}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCOLOSSUS_FUZZ=ON -DCOLOSSUS_SANITIZE=ON -DCOLOSSUS_TESTS=OFF -DCOLOSSUS_BENCH=OFF -DCOLOSSUS_WERROR=ON \
  ${CMAKE_EXTRA:-} >/dev/null
# Every target, not only the fuzzers: this is also the tree where an unoptimised build must warn of nothing.
cmake --build build-fuzz -j "${JOBS:-$(nproc)}"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for target in driver settings host_callback; do
  work="build-fuzz/corpus/$target"
  crashes="build-fuzz/crashes/$target"
  mkdir -p "$work" "$crashes"
  cp -n tests/fuzz/corpus/$target/* "$work"/ 2>/dev/null || true
  log="build-fuzz/fuzz-$target.log"
  if ! "build-fuzz/fuzz_$target" "$work" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
       -max_len=4096 -artifact_prefix="$crashes/" -print_final_stats=1 > "$log" 2>&1; then
    echo "fuzz $target: FAILED, input kept in $crashes (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz $target: $runs executions in ${SECONDS_EACH} s"
done
exit $status
