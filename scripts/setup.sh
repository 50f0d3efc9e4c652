#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones), then configures and
# builds one build tree. Usage: scripts/setup.sh BUILD_DIR BUILD_TYPE [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libgl-dev python3-glad libimgui-dev
    libbullet-dev libfreetype-dev libspdlog-dev libfmt-dev rapidjson-dev libstb-dev libassimp-dev
    libopenal-dev libsndfile1-dev googletest libbenchmark-dev xvfb xauth libgl1-mesa-dri
    clang libclang-rt-14-dev glslang-tools assimp-testmodels librecast-dev)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

build_dir=$1; build_type=$2; shift 2
launcher=()
# A compiler cache, when the machine has one, makes rebuilding several trees cheap.
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${launcher[@]}" "$@"
fi
cmake --build "$build_dir" --parallel "$(nproc)"
