#!/usr/bin/env bash
# The city workload side by side with the reference engine's, one after the other on one core: ours
# (build/city_bench full) and the reference (../shared/bench-reference/run.sh, three runs), at 500 walkers and
# at 2,000 (the reference copied with its walker count changed), then our speed-up at each.
# Usage: CORE=2 bash scripts/city-vs-reference.sh     (needs the reference engine, which its run.sh installs as root)
#        OURS=build-base/city_bench ...                 (another build of ours, e.g. the tree before a change)
set -euo pipefail
cd "$(dirname "$0")/.."
CORE=${CORE:-2}
REF=${REF:-../shared/bench-reference}
OURS=${OURS:-build/city_bench}
for walkers in 500 2000; do
  dir=$(mktemp -d)
  cp "$REF"/* "$dir"/
  sed -i "s/^const N_WALKERS = .*/const N_WALKERS = $walkers/" "$dir/main.gd"
  ref=$(RUNS=3 VARIANTS=full GP_VARIANTS= EXTRA= CORE="$CORE" OUT="$dir/out" bash "$dir/run.sh" 2>/dev/null |
        awk -F'|' '$2 ~ /Bullet/ && $3 ~ /full/ {gsub(/ /, "", $5); print $5}')
  ours=()
  for _ in 1 2 3; do
    ours+=("$(taskset -c "$CORE" "$OURS" full "$walkers" | sed -n 's/^full *frame median \([0-9.]*\) ms.*/\1/p')")
  done
  mid=$(printf '%s\n' "${ours[@]}" | sort -g | sed -n 2p)
  echo "city, $walkers walkers, core $CORE: reference $ref ms a frame, ours $mid ms (runs ${ours[*]}): $(awk -v r="$ref" -v o="$mid" 'BEGIN {printf "%.1f", r / o}')x"
  rm -rf "$dir"
done
