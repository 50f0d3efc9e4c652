#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it from the repository root.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build Release
exec ./build/tolvek
