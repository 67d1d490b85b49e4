#!/usr/bin/env bash
# Style and lint on what this branch changed: clang-format on the changed lines (the tree is not reformatted
# wholesale: other branches merge into it) and clang-tidy's kept checks (.clang-tidy) on the changed lines
# of changed sources. Fails on a finding. The base is the merge base with main; with none (a clone of main
# itself, or no main), the last commit's changes are checked.
# Usage: scripts/lint.sh [build-dir]   (the build folder's compile_commands.json; default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2

base=""
if git rev-parse --verify -q main >/dev/null && [ "$(git rev-parse HEAD)" != "$(git rev-parse main)" ]; then
  base="$(git merge-base HEAD main)"
fi
[ -z "$base" ] && base="$(git rev-parse -q --verify HEAD~1 || true)"
if [ -z "$base" ]; then
  echo "lint: no earlier commit to compare with; nothing checked"
  exit 0
fi
pattern='^(engine|kits|game|content|app|tools|tests|bench)/.*\.(cpp|h)$'
# -M: a moved file is checked only where its lines changed.
mapfile -t files < <(git diff -M --name-only --diff-filter=ACMR "$base" -- | grep -E "$pattern" || true)
echo "lint: ${#files[@]} changed C++ files since $(git rev-parse --short "$base")"
[ "${#files[@]}" -eq 0 ] && exit 0

status=0
# Changed lines only: the formatter's diff of them must be empty.
# The whole tree's diff, so that a moved file pairs with its old name and only its changed lines count.
format=$(git diff -M -U0 --no-color "$base" | clang-format-diff-14 -p1 -regex "$pattern")
if [ -n "$format" ]; then
  echo "$format"
  # The same filter in the hint: the formatter left to its own list would also rewrite the level files' JSON.
  echo "lint: clang-format would change the lines above (git diff -M -U0 $base | clang-format-diff-14 -p1 -i -regex '$pattern')" >&2
  status=1
fi

# The build folder's sources only (web-only files are not in it); headers are checked through them.
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; configure the build first" >&2
  exit 1
fi
tidy=$(git diff -M -U0 --no-color "$base" |
  clang-tidy-diff-14.py -p1 -path "$build" -j "$jobs" -quiet -regex "$pattern" -iregex '.*\.cpp' 2>&1 || true)
if echo "$tidy" | grep -qE '(warning|error): '; then
  echo "$tidy" | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed|^Use -header-filter|^Running clang-tidy'
  echo "lint: clang-tidy found the faults above" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "lint: no findings"
exit "$status"
