#!/usr/bin/env bash
# Builds a release StoryRun and plays: ./run.sh [options] [words]
# With no --game option it plays the bundled demo game.
set -euo pipefail
# Paths on the command line stay relative to where it was typed; the build lives beside this script.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/deps.sh"
storyloom_install "${STORYLOOM_PACKAGES[@]}"
echo "== configuring build/release"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTORYLOOM_TESTS=OFF -DSTORYLOOM_BENCH=OFF >/dev/null
echo "== building"
cmake --build "$here/build/release"
echo "== starting storyrun $*"
exec "$here/build/release/storyrun" "$@"
