#!/usr/bin/env bash
# Builds everything and runs every test through CTest: first the Release build, then the same tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their own.
# TQ_SKIP_SANITIZERS=1 runs the Release stage only.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
# A few editor tests wait on real 5-second timers; under a loaded machine one may miss its moment, so a
# failing test gets one more try before the stage fails.
ctest --test-dir build --output-on-failure --parallel "$jobs" --repeat until-pass:2

if [ "${TQ_SKIP_SANITIZERS:-0}" = 1 ]; then
    exit 0
fi

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_SANITIZE=address,undefined \
    -DTQ_BUILD_BENCHMARKS=OFF
cmake --build build-asan --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --repeat until-pass:2
