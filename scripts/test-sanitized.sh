#!/usr/bin/env bash
# The whole test suite in the sanitizer build (build-asan/, scripts/sanitized-tree.sh). Any report ends its
# process with an error, so the test that caused it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/sanitized-tree.sh
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd build-asan
# LeakSanitizer's tracer now and then crashes as a process that ran the software rasteriser's threads ends
# ("Tracer caught signal 11", seen once in a pixel test): a fault of the tool. A failing test runs once more;
# a report the code causes comes again and fails it.
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 600 --repeat until-pass:2 ${CTEST_EXTRA:-}
