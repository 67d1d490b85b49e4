#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build (build-asan/, scripts/sanitized-tree.sh) for FUZZ_SECONDS
# (default 30) from its seed corpus in tests/fuzz/corpus/<target>/. A crash fails the run and leaves its input
# in build-asan/crashes/<target>/: add it to the corpus folder, where the test suite replays it.
# Each run reports how many inputs it executed, and fails below its floor (executions a second times
# FUZZ_SECONDS): a starved fuzzer checked next to nothing. The floors are about a tenth of what each target
# ran on two cores (driver 34,000 a second, settings 560, host_callback 9,800, navmesh_cache 5,900); the
# driver's is a thirtieth, as its rate swings most with the machine's load (3,800 a second seen on a busy one).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-30}"
bash scripts/sanitized-tree.sh >/dev/null
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
# target:executions a second at least:longest input
targets=(driver:1000:4096 settings:50:4096 host_callback:1000:4096 navmesh_cache:500:16384)
for entry in "${targets[@]}"; do
  IFS=: read -r target per_second max_len <<<"$entry"
  floor=$((per_second * SECONDS_EACH))
  work="build-asan/corpus/$target"
  crashes="build-asan/crashes/$target"
  mkdir -p "$work" "$crashes"
  cp -n tests/fuzz/corpus/$target/* "$work"/ 2>/dev/null || true
  log="build-asan/fuzz-$target.log"
  if ! "build-asan/fuzz_$target" "$work" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
       -max_len="$max_len" -artifact_prefix="$crashes/" -print_final_stats=1 > "$log" 2>&1; then
    echo "fuzz $target: FAILED, input kept in $crashes (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  if [ "$runs" -lt "$floor" ]; then
    echo "fuzz $target: FAILED, $runs executions in ${SECONDS_EACH} s, fewer than its floor of $floor (log: $log)"
    status=1
  else
    echo "fuzz $target: $runs executions in ${SECONDS_EACH} s (floor $floor)"
  fi
done
exit $status
