#!/usr/bin/env bash
# Headers each translation unit reads, from the compiler's own dependency records (ninja -t deps): median
# and worst over all units, the same for the project's own headers, and how many units reach each header
# named after the build folder.
# Usage: scripts/header-stats.sh [build-dir] [header...]   (after a full build, from the repository)
set -euo pipefail
dir="${1:-build}"
shift || true
src="$(pwd)/"
ninja -C "$dir" -t deps > "$dir/deps.txt"
# "unit.o: #deps N, ..." then N indented paths, the source file first.
awk -v src="$src" '
  /^[^ ].*\.o: #deps/ { unit = $1; sub(":$", "", unit); all[unit] = -1; own[unit] = 0; next }
  /^    / { all[unit]++; p = $1; if ((index(p, src) == 1 || p !~ /^\//) && p ~ /\.(h|hpp)$/) own[unit]++ }
  END { for (u in all) print all[u], own[u], u }' "$dir/deps.txt" > "$dir/deps-counts.txt"
stats() { # column
  sort -n -k"$1","$1" "$dir/deps-counts.txt" | awk -v c="$1" '{ v[NR] = $c; u[NR] = $3 }
    END { printf "median %d, worst %d (%s)\n", v[int((NR + 1) / 2)], v[NR], u[NR] }'
}
echo "translation units: $(wc -l < "$dir/deps-counts.txt")"
echo "headers per unit: $(stats 1)"
echo "project headers per unit: $(stats 2)"
for h in "$@"; do
  reach=$(awk -v h="/$h" '/^[^ ]/ { unit = $1; next }
    substr($1, length($1) - length(h) + 1) == h && !(unit in seen) { seen[unit] = 1; c++ } END { print c + 0 }' "$dir/deps.txt")
  echo "units reaching $h: $reach"
done
