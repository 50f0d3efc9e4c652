#!/usr/bin/env bash
# The include-direction check: every engine, game, editor and platform source includes only
# its own layer or the layers below it, and the third-party headers stay in their homes.
# JSON is parsed only through the toolkit in engine/core/json (see JSON_HOME below).
# Prints each violation as "file: includes what (why not)" or "file:line: calls what (why not)"
# and fails when there is one.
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
#   rapidjson's reader and input streams: the JSON toolkit (see JSON_HOME).
HEADERS=('^(glad/|GL/)' '^(btBullet|BulletCollision/|BulletDynamics/|LinearMath/)' '^SDL' '^(AL/|sndfile)'
    '^rapidjson/(reader|filereadstream|istreamwrapper|memorystream|encodedstream|cursorstreamwrapper)\.h$')
PLACES=(
    '^(engine/graphics/|platform/|engine/systems/(Particle|Skinned|Skeletal)[A-Za-z]*\.(h|cpp)$)'
    '^(engine/systems/|engine/graphics/[A-Za-z]*Cull[A-Za-z]*\.(h|cpp)$)'
    '^platform/'
    '^platform/'
    '^engine/core/json/'
)

# The one home of JSON parsing. rapidjson's own parse recurses once per level of nesting, so a
# deeply nested file read with it overflows the stack; the toolkit parses without recursion and
# refuses nesting past its limit. Every program source, tool and fuzz target leaves the parse to
# it. Tests and benchmarks may call rapidjson directly: they check what we write with a parser
# of its own, or measure ours against it.
JSON_HOME='^engine/core/json/'
JSON_PARSE='(^|[^A-Za-z0-9_])(Parse|ParseInsitu|ParseStream)[[:space:]]*[<(]'
JSON_SOURCES=(platform engine game editor tools fuzz)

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

while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    number=${rest%%:*}
    [[ $file =~ $JSON_HOME ]] && continue
    call=$(grep -oE "$JSON_PARSE" <<<"${rest#*:}" | head -n 1 | sed -E 's/^[^A-Za-z]//; s/[[:space:]]*[<(]$//')
    echo "$file:$number: calls $call (JSON is parsed only through engine/core/json)"
    failures=$((failures + 1))
done < <(grep -rnE "$JSON_PARSE" "${JSON_SOURCES[@]}" --include='*.h' --include='*.cpp' 2>/dev/null || true)

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures include(s) or call(s) break the layer rule (see scripts/check-layers.sh)"
    exit 1
fi
echo "check-layers: every include follows the layer rule and JSON is parsed only by the toolkit"
