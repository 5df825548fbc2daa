#!/usr/bin/env bash
# Builds the example game folder with the project's tools:
#   docs/example/build.sh BUILD_DIR OUT_DIR     (BUILD_DIR: build/release, build/dev, ...)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
demo="$here/../../games/demo"
tools="$(cd "$1" && pwd)/tools"
out="$2"
mkdir -p "$out"/{ChipSet,CharSet,System,Title,Music,Sound}

"$tools/lcftool/lcftool" pack "$here/data/database.json" "$out/StoryRun.ldb"
"$tools/lcftool/lcftool" pack "$here/data/maptree.json" "$out/StoryRun.lmt"
"$tools/lcftool/lcftool" pack "$here/data/map0001.json" "$out/Map0001.lmu"

"$tools/pixtool/pixtool" "$here/art/ChipSet/Meadow.txt" "$out/ChipSet/Meadow.png"
"$tools/pixtool/pixtool" "$here/art/Title/Hello.txt" "$out/Title/Hello.png"
# The window frames and the two character sets are borrowed from the demo.
"$tools/pixtool/pixtool" "$demo/art/System/System.txt" "$out/System/System.png"
"$tools/pixtool/pixtool" "$demo/art/CharSet/Hero.txt" "$out/CharSet/Hero.png"
"$tools/pixtool/pixtool" "$demo/art/CharSet/People.txt" "$out/CharSet/People.png"

"$tools/midigen/midigen" "$here/music/Meadow.txt" "$out/Music/Meadow.mid"
"$tools/wavgen/wavgen" "$here/sound/Decision.txt" "$out/Sound/Decision.wav"

cp "$here/StoryRun.ini" "$out/StoryRun.ini"
echo "$out"
