#!/usr/bin/env bash
# Fails on an include that points up the layers (app -> content -> game -> kits -> engine), or up the
# folders inside engine/ and game/ (ranked below), on a library header outside engine/ (the standard library
# and glm, the engine's vocabulary, are fine anywhere), on a subsystem's backend/ header included from outside
# that subsystem, and on a cycle of includes between modules of different folders (scripts/include-cycles.py).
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
)

# Folders of one layer, lowest first. Folders of one rank may include each other; the cycle check keeps
# their modules from including each other both ways.
#   engine: the platform; the object model (objects and components, their messages and reflection, their
#   clock and timers); input; the runtime; the services and their components; what makes the services.
#   game: the core; what the host and feedback show; combat and the city; menus; the level; the hero.
folder_rank() { # layer folder
  case "$1/$2" in
    engine/platform) echo 0 ;; engine/messages | engine/scene | engine/time) echo 1 ;; engine/input) echo 2 ;;
    engine/runtime) echo 3 ;;
    engine/animation | engine/audio | engine/navigation | engine/physics | engine/render | engine/ui) echo 4 ;;
    engine/services) echo 5 ;;
    game/core) echo 0 ;; game/host | game/feedback | game/props) echo 1 ;; game/combat | game/city) echo 2 ;;
    game/menus) echo 3 ;; game/level) echo 4 ;; game/hero) echo 5 ;;
    engine/* | game/*) echo unranked ;;
    *) echo -1 ;;
  esac
}

# Includes up the folders that were there when the ranks came in: debts, each to be paid, not copied.
known_up=(
  "engine/platform/DesktopWindow.cpp engine/input/SdlInput.h"
  "engine/platform/UrlOpener.h engine/runtime/RuntimeService.h"
  "engine/platform/UrlOpener.cpp engine/runtime/Runtime.h"
  "engine/input/SdlInput.cpp engine/runtime/Runtime.h"
  "engine/input/SdlInput.cpp engine/ui/PointerRouter.h"
  "game/city/CityHelpers.cpp game/level/HealthStaminaHandler.h"
  "game/city/CharacterCall.cpp game/level/StarsReward.h"
  "game/combat/DamageLite.cpp game/level/StarsReward.h"
  "game/feedback/TargetMarker.cpp game/city/PadestrianHandler.h"
  "game/feedback/TargetMarker.cpp game/combat/ObjectDestruction.h"
  "game/feedback/TargetMarker.cpp game/combat/StructureHit.h"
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
      elif [ "$theirs" -eq "$mine" ] && [ "$layer" = engine -o "$layer" = game ]; then
        sub="${file#*/}" && sub="${sub%%/*}"
        tsub="${target#*/}" && tsub="${tsub%%/*}"
        a=$(folder_rank "$layer" "$sub")
        b=$(folder_rank "$layer" "$tsub")
        if [ "$a" = unranked ] || [ "$b" = unranked ]; then
          [ "$a" = unranked ] && fail "$file:$num: $layer/$sub/ has no rank in scripts/check-layers.sh"
          [ "$b" = unranked ] && fail "$file:$num: $layer/$tsub/ has no rank in scripts/check-layers.sh"
        elif [ "$b" -gt "$a" ] && [[ " ${known_up[*]/%/|} " != *" $file $target|"* ]]; then
          fail "$file:$num: $layer/$sub/ includes $target, a folder ranked above it"
        fi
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

if ! python3 scripts/include-cycles.py --across-folders --quiet >&2; then
  fail "include cycle between folders: python3 scripts/include-cycles.py lists them"
fi

if [ "$status" -eq 0 ]; then
  echo "layers: every include points down"
fi
exit "$status"
