#!/usr/bin/env bash
# What touching a header costs: the targets ninja rebuilds, and that rebuild's wall time without ccache.
# Usage: scripts/touch-figures.sh [build-dir] header...   (after a full build, from the repository; JOBS=4)
set -euo pipefail
dir="${1:-build}"
shift
export CCACHE_DISABLE=1
jobs="${JOBS:-4}"
for h in "$@"; do
  touch "$h"
  # Counted from the build itself: with globbed sources a dry run stops at its re-check of the globs.
  start=$(date +%s.%N)
  targets=$(ninja -C "$dir" -j "$jobs" | grep -cE '(Building|Linking) ')
  end=$(date +%s.%N)
  printf '%s: %d targets, %.0f s at -j%s (load average after: %s)\n' "$h" "$targets" "$(echo "$end - $start" | bc)" \
    "$jobs" "$(cut -d' ' -f1-3 /proc/loadavg)"
done
