#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build (build-asan/, scripts/sanitized-tree.sh) for FUZZ_SECONDS
# (default 30) from its seed corpus in tests/fuzz/corpus/<target>/. A crash fails the run and leaves its input
# in build-asan/crashes/<target>/: add it to the corpus folder, where the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-30}"
bash scripts/sanitized-tree.sh >/dev/null
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for target in driver settings host_callback; do
  work="build-asan/corpus/$target"
  crashes="build-asan/crashes/$target"
  mkdir -p "$work" "$crashes"
  cp -n tests/fuzz/corpus/$target/* "$work"/ 2>/dev/null || true
  log="build-asan/fuzz-$target.log"
  if ! "build-asan/fuzz_$target" "$work" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
       -max_len=4096 -artifact_prefix="$crashes/" -print_final_stats=1 > "$log" 2>&1; then
    echo "fuzz $target: FAILED, input kept in $crashes (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz $target: $runs executions in ${SECONDS_EACH} s"
done
exit $status
