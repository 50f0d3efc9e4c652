#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X server with
# OpenAL's null back end; then the same tests in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
export ALSOFT_DRIVERS=null

# Includes go down the layers only (see the README's Layout).
scripts/check-layers.sh

scripts/setup.sh build Release
xvfb-run -a ctest --test-dir build --output-on-failure --parallel "$(nproc)"

scripts/setup.sh build-asan Debug -DTOLVEK_SANITIZE=ON -DTOLVEK_BUILD_BENCH=OFF
# GCC 12's sanitizer runtime can mistake a dynamic TLS block for an old glibc header, and its
# leak checker then dies at exit ("Tracer caught signal 11") in tests that passed; more often the
# busier the machine. Not intercepting __tls_get_addr avoids the misreading.
# Long scripted plays (label "play") run in the Release pass only.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" -LE play

# The file readers against arbitrary input: each libFuzzer target (clang, address and
# undefined-behaviour sanitizers, assertions on) for a fixed time; any finding fails the run.
CC=clang CXX=clang++ scripts/setup.sh build-fuzz Debug -DTOLVEK_FUZZ=ON -DTOLVEK_BUILD_TESTS=OFF \
    -DTOLVEK_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1"
scripts/fuzz.sh "${TOLVEK_FUZZ_SECONDS:-30}" build-fuzz
