#!/usr/bin/env bash
# The demo's whole recorded playthrough, headless, timed: frames a second and the
# program's peak memory. Run on a release build:
#   bench/playthrough.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
keys=$root/tests/e2e/playthrough/whole_game.keys
frames=$(awk '$2 == "end" {print $3}' "$keys")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/games/demo" "$work/game"
/usr/bin/time -f "%e %M" -o "$work/time" "$build/storyrun" --headless --seed 7 --game "$work/game" \
  --input "$keys" --frames "$frames" >/dev/null 2>&1
read -r seconds kib <"$work/time"
awk -v f="$frames" -v s="$seconds" -v k="$kib" 'BEGIN {
  printf "playthrough: %d frames (%.1f minutes of play) in %.2f s: %.0f frames/s, %.0f x real time; peak memory %.1f MiB\n",
         f, f / 3600, s, f / s, f / s / 60, k / 1024 }'
