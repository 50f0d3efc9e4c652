#!/usr/bin/env bash
# Runs the GLSL validator over every shader stage file of Assets/Shaders; the stage comes from
# the extension (.vs vertex, .fs fragment, .gs geometry). Usage: check-shaders.sh [validator]
set -uo pipefail
cd "$(dirname "$0")/.."
validator=${1:-glslangValidator}
status=0
count=0
for file in Assets/Shaders/*; do
    case "$file" in
    *.vs) stage=vert ;;
    *.fs) stage=frag ;;
    *.gs) stage=geom ;;
    *) echo "not a stage file: $file"; status=1; continue ;;
    esac
    count=$((count + 1))
    if ! "$validator" -S "$stage" "$file"; then
        echo "FAILED: $file"
        status=1
    fi
done
[ "$count" -gt 0 ] || { echo "no stage files found"; status=1; }
echo "$count stage files checked"
exit $status
