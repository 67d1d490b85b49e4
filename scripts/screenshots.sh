#!/usr/bin/env bash
# Takes the screenshots in docs/screens at 1280x720, 1920x1080, 1024x768 (a tablet) and 844x390 (a phone held
# sideways) through the automation driver, offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/screens
mkdir -p "$out"
for size in 1280x720 1920x1080 1024x768 844x390; do
    w=${size%x*} h=${size#*x}
    # The driver takes points on the 1280x720 reference canvas, stretched to the window; the interface keeps its
    # layout whole, scaled by the smaller ratio. ux/uy: where a point u canvas units from the bottom-left lands.
    s=$(awk -v w="$w" -v h="$h" 'BEGIN { a = w / 1280; b = h / 720; print (a < b ? a : b) }')
    ux() { awk -v s="$s" -v w="$w" -v u="$1" 'BEGIN { printf "%d", u * s * 1280 / w }'; }
    uy() { awk -v s="$s" -v h="$h" -v u="$1" 'BEGIN { printf "%d", (h - u * s) * 720 / h }'; }
    rm -f "$out"/*-"$size".png # a screenshot request only makes new files
    shot() { printf '{"op":"screenshot","file":"%s-%s.png"}\n' "$1" "$size"; }
    {
        echo '{"op":"setting","key":"disclaimerdone","value":1}'
        echo '{"op":"load","scene":"MainMenu"}'
        echo '{"op":"step","frames":10}'
        shot main-menu
        echo '{"op":"click","button":"Settings"}'
        echo '{"op":"step","frames":3}'
        shot settings
        echo '{"op":"click","button":"KeysTab"}'
        echo '{"op":"step","frames":3}'
        shot settings-keys
        echo '{"op":"click","button":"Cross"}'
        echo '{"op":"step","frames":3}'
        echo '{"op":"click","button":"Play"}'
        echo '{"op":"step","frames":5}'
        shot shop
        # The other two robots on show, then back to the owned one that plays.
        for robot in aurum blaze; do
            echo '{"op":"click","button":"NextCharacter"}'
            echo '{"op":"step","frames":5}'
            shot "shop-$robot"
        done
        echo '{"op":"click","button":"PreviousCharacter"}'
        echo '{"op":"click","button":"PreviousCharacter"}'
        echo '{"op":"step","frames":5}'
        echo '{"op":"click","button":"Next"}'
        echo '{"op":"step","frames":5}'
        shot level-select
        echo '{"op":"set_static","field":"levelIndex","value":2}'
        echo '{"op":"load","scene":"GamePlay"}'
        echo '{"op":"step","frames":10}'
        shot objective
        echo '{"op":"click","button":"ObjectiveOK"}'
        echo '{"op":"step","frames":75}' # the level's message types to its end, then waits to be read
        echo '{"op":"click","button":"OkButton"}' # read: time runs again
        # A finger on the stick: the phone's controls stay up.
        printf '{"op":"touch","action":"down","finger":1,"x":%s,"y":%s}\n' "$(ux 170)" "$(uy 170)"
        printf '{"op":"touch","action":"move","finger":1,"x":%s,"y":%s}\n' "$(ux 170)" "$(uy 250)"
        echo '{"op":"step","frames":120}'
        printf '{"op":"touch","action":"up","finger":1,"x":%s,"y":%s}\n' "$(ux 170)" "$(uy 250)"
        echo '{"op":"step","frames":2}'
        shot play-touch
        # A key: a desktop player, no on-screen controls.
        echo '{"op":"key","key":"W","action":"down"}'
        echo '{"op":"step","frames":60}'
        echo '{"op":"key","key":"W","action":"up"}'
        echo '{"op":"step","frames":2}'
        shot play-desktop
        echo '{"op":"key","key":"1"}'
        echo '{"op":"pointer","action":"move","x":700,"y":340}'
        echo '{"op":"step","frames":30}'
        shot shooting-desktop
        echo '{"op":"click","button":"Pause"}'
        echo '{"op":"step","frames":3}'
        shot pause
        echo '{"op":"click","button":"Resume"}'
        echo '{"op":"step","frames":3}'
        echo '{"op":"key","key":"2"}'
        echo '{"op":"step","frames":2}'
        echo '{"op":"key","key":"M"}'
        echo '{"op":"step","frames":150}'
        echo '{"op":"key","key":"E","action":"down"}'
        echo '{"op":"step","frames":60}'
        echo '{"op":"key","key":"E","action":"up"}'
        echo '{"op":"pointer","action":"move","x":660,"y":380}'
        echo '{"op":"step","frames":10}'
        shot helicopter
        for c in targetEnemies targetDestruction targetPeople; do
            printf '{"op":"set_static","field":"%s","value":0}\n' "$c"
        done
        echo '{"op":"wait","seconds":1.5}'
        echo '{"op":"step","frames":5}'
        shot win
        echo '{"op":"set_static","field":"levelIndex","value":3}'
        echo '{"op":"load","scene":"GamePlay"}'
        echo '{"op":"step","frames":3}'
        echo '{"op":"click","button":"ObjectiveOK"}'
        echo '{"op":"step","frames":30}'
        echo '{"op":"set_field","path":"Canvas/Hud/HealthBarBack/HealthBar","component":"Image","field":"fillAmount","value":0}'
        echo '{"op":"step","frames":30}'
        shot lose
        echo '{"op":"quit"}'
    } | ./build/colossus --automation --headless --width "$w" --height "$h" --data-dir "$(mktemp -d)" \
        --screenshot-dir "$out" 2>/dev/null |
        grep -v '"ok":true' || true
done
ls -l "$out"
