#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
storyloom_install "${STORYLOOM_PACKAGES[@]}" "${STORYLOOM_TEST_PACKAGES[@]}"
echo "== configuring build/test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTORYLOOM_SANITIZE=ON >/dev/null
echo "== building"
cmake --build build/test
echo "== testing"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
