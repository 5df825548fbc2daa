#!/usr/bin/env bash
# Records the playthrough keys again after the demo changed:
#   tests/e2e/playthrough/record.sh [BUILD_DIR]      (default build/dev)
# playbot plays whole_game.plan on a copy of the built demo; the keys it recorded
# are then replayed up to the save in the forest, and playbot plays
# continue.plan from that save in a second run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build/dev}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
cp -r "$build/games/demo" "$work/whole"
"$build/tools/playbot/playbot" "$here/whole_game.plan" "$here/whole_game.keys" --game "$work/whole"
saved=$(awk '$2 == "mark" && $3 == "saved" {print $4}' "$here/whole_game.keys")
cp -r "$build/games/demo" "$work/resumed"
"$build/storyrun" --headless --seed 7 --game "$work/resumed" --input "$here/whole_game.keys" \
  --frames $((saved + 60))
test -f "$work/resumed/Save01.lsd" || { echo "record.sh: the first run left no Save01.lsd" >&2; exit 1; }
"$build/tools/playbot/playbot" "$here/continue.plan" "$here/continue.keys" --game "$work/resumed"
