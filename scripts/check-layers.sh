#!/usr/bin/env bash
# The include-direction check: every engine, game, editor and platform source includes only
# its own layer or the layers below it, and the third-party headers stay in their homes.
# Prints each violation as "file: includes what (why not)" and fails when there is one.
#
# Layers, bottom up (a file may include its own rank or lower):
#   0 platform/
#   1 engine/core          (ECS, math, strings, containers, json, files, logging, time, input,
#                           components)
#   2 engine/meta, engine/graphics, engine/systems   (the middle band: they may include one
#                           another where they meet)
#   3 engine/scripting
#   4 game/
#   5 editor/
# The wiring files, where the whole engine meets, may include any layer: WIRING below.
set -euo pipefail
cd "$(dirname "$0")/.."

# The application and its frame, the entry point, the scene manager, and the component and
# script registrations.
WIRING='^(engine/core/(Application|SceneManager)\.(h|cpp)|engine/core/main\.cpp|engine/core/ecs/ComponentRegistration\.cpp|engine/scripting/RegisterScripts\.cpp)$'

# Known upward includes that are being moved out; each entry names its file and include.
# Keep this list short: a new entry needs a reason and a plan to remove it.
ALLOWED=(
)

# Third-party headers (HEADERS[i]) and the only places that may include them (PLACES[i]).
#   OpenGL: graphics, platform, and the renderers placed in systems (particles, skinned draws).
#   Bullet: systems, and the culling walk over the broadphase in graphics.
#   SDL: platform (its ImGui back end included); OpenAL and libsndfile: platform.
HEADERS=('^(glad/|GL/)' '^(btBullet|BulletCollision/|BulletDynamics/|LinearMath/)' '^SDL' '^(AL/|sndfile)')
PLACES=(
    '^(engine/graphics/|platform/|engine/systems/(Particle|Skinned|Skeletal)[A-Za-z]*\.(h|cpp)$)'
    '^(engine/systems/|engine/graphics/[A-Za-z]*Cull[A-Za-z]*\.(h|cpp)$)'
    '^platform/'
    '^platform/'
)

rank_of() {
    case "$1" in
        platform/*) echo 0 ;;
        engine/core/*) echo 1 ;;
        engine/meta/* | engine/graphics/* | engine/systems/*) echo 2 ;;
        engine/scripting/*) echo 3 ;;
        game/*) echo 4 ;;
        editor/*) echo 5 ;;
        *) echo -1 ;;
    esac
}

allowed() {
    local entry
    for entry in "${ALLOWED[@]}"; do
        [ "$entry" = "$1" ] && return 0
    done
    return 1
}

failures=0
while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    rest=${rest#*:}
    # The text between the quotes or the angle brackets.
    [[ $rest =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
    target=${BASH_REMATCH[1]}
    reason=""
    if [[ $rest == *'"'* ]]; then
        from=$(rank_of "$file")
        to=$(rank_of "$target")
        if [ "$to" -gt "$from" ] && ! [[ $file =~ $WIRING ]]; then
            reason="upward include"
        fi
    else
        for i in "${!HEADERS[@]}"; do
            if [[ $target =~ ${HEADERS[i]} ]] && ! [[ $file =~ ${PLACES[i]} ]]; then
                reason="third-party header outside its home"
            fi
        done
    fi
    if [ -n "$reason" ] && ! allowed "$file: $target"; then
        echo "$file: includes $target ($reason)"
        failures=$((failures + 1))
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' platform engine game editor \
    --include='*.h' --include='*.cpp')

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures include(s) break the layer rule (see scripts/check-layers.sh)"
    exit 1
fi
echo "check-layers: every include follows the layer rule"
