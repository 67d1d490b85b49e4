#!/usr/bin/env bash
# Fails on an include that points up the layers (app -> content -> game -> kits -> engine), on a library
# header outside engine/ (the standard library and glm, the engine's vocabulary, are fine anywhere), and on
# a subsystem's backend/ header included from outside that subsystem.
# Usage: scripts/check-layers.sh [root]   (default: the repository)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Library headers already outside engine/ when this check came in; each one is a debt, not a licence.
known=(
  "app/web/WebMain.cpp <SDL.h>"
  "app/automation/AutomationDriver.cpp <nlohmann/json.hpp>"
  "app/automation/Request.h <nlohmann/json.hpp>"
  "app/replay/ReplayFile.cpp <nlohmann/json.hpp>"
  # The JNI bridge is a JVM's binding of app/host/colossus_host.h: its one header is the JVM's own.
  "app/host/jni/ColossusJni.cpp <jni.h>"
)

rank() {
  case "$1" in
    engine) echo 0 ;; kits) echo 1 ;; game) echo 2 ;; content) echo 3 ;; app) echo 4 ;; *) echo -1 ;;
  esac
}

# C headers the C++ library carries too (<cstdlib> and <stdlib.h> alike).
c_headers=" assert.h ctype.h errno.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdarg.h
  stddef.h stdint.h stdio.h stdlib.h string.h time.h wchar.h wctype.h "

status=0
fail() {
  echo "$1" >&2
  status=1
}

while IFS= read -r -d '' file; do
  layer="${file%%/*}"
  mine=$(rank "$layer")
  while IFS= read -r line; do
    num="${line%%:*}"
    inc="${line#*:}"
    if [[ "$inc" =~ ^#include\ \"([^\"]+)\" ]]; then
      target="${BASH_REMATCH[1]}"
      top="${target%%/*}"
      theirs=$(rank "$top")
      if [ "$theirs" -gt "$mine" ]; then
        fail "$file:$num: $layer includes $target, a layer above it"
      fi
      if [[ "$target" =~ ^engine/([^/]+)/backend/ ]] && [[ "$file" != engine/${BASH_REMATCH[1]}/* ]]; then
        fail "$file:$num: $target is private to engine/${BASH_REMATCH[1]}/"
      fi
    elif [[ "$inc" =~ ^#include\ \<([^\>]+)\> ]]; then
      target="${BASH_REMATCH[1]}"
      [ "$layer" = engine ] && continue
      [[ "$target" != */* && "$target" != *.* ]] && continue # the C++ library
      [[ "$c_headers" == *" $target "* ]] && continue
      [[ "$target" == glm/* ]] && continue
      debt=0
      for entry in "${known[@]}"; do
        [ "$entry" = "$file <$target>" ] && debt=1
      done
      [ "$debt" -eq 1 ] && continue
      fail "$file:$num: library header <$target> outside engine/"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1:#include /')
done < <(find engine kits game content app -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$status" -eq 0 ]; then
  echo "layers: every include points down"
fi
exit "$status"
