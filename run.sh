#!/usr/bin/env bash
# Builds a release StoryRun and plays: ./run.sh [options] [words]
# With no --game option it plays the bundled demo game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
storyloom_install "${STORYLOOM_PACKAGES[@]}"
echo "== configuring build/release"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTORYLOOM_TESTS=OFF -DSTORYLOOM_BENCH=OFF >/dev/null
echo "== building"
cmake --build build/release
echo "== starting storyrun $*"
exec build/release/storyrun "$@"
