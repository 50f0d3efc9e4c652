#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X server with
# OpenAL's null back end; then the same tests in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
export ALSOFT_DRIVERS=null

scripts/setup.sh build Release
xvfb-run -a ctest --test-dir build --output-on-failure --parallel "$(nproc)"

scripts/setup.sh build-asan Debug -DTOLVEK_SANITIZE=ON -DTOLVEK_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
