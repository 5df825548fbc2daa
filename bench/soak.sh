#!/usr/bin/env bash
# A whole-game soak of the demo: bench/soak.sh FRAMES [BUILD_DIR]   (default build/release)
#
# The recorded playthrough (tests/e2e/playthrough/whole_game.keys) is replayed
# once to take the game state at five places: the village, the field, the
# guardian, the forest and the spring. Each becomes the save of slot 1 of its
# own copy of the demo, and one run per place continues from it (the title's
# continue) and then plays FRAMES / 5 frames of random keys: walks, talks,
# menus, battles, the game over and a new game, whatever the keys lead to.
# A run that ends early (the keys chose the title's shutdown) is followed by
# another from the same save until the place has its frames.
#
# Every run's memory (VmRSS and the peak VmHWM from /proc) is taken at
# checkpoints; the report shows it, the scenes and maps each run visited,
# and whether the peak stayed within 1 MiB after the first 50,000 frames.
# The exit code is 1 when a run crashed or ended with an error message, or
# when its memory grew more than that.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: bench/soak.sh FRAMES [BUILD_DIR]" >&2
  exit 2
fi
total=$1
build=$(realpath "${2:-$root/build/release}")
keys=$root/tests/e2e/playthrough/whole_game.keys
places=(named field guardian forest spring)
per=$((total / ${#places[@]}))
warmup=50000
every=2000 # frames between two samples of the scene and the map
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

mark() { awk -v m="$1" '$2 == "mark" && $3 == m {print $4}' "$keys"; }

# The five starting states, from one replay of the playthrough.
args=()
last=0
for p in "${places[@]}"; do
  f=$(mark "$p")
  [ -n "$f" ] || { echo "soak.sh: no mark $p in $keys" >&2; exit 1; }
  args+=(--state-at "$f:$work/start-$p.lsd")
  [ "$f" -gt "$last" ] && last=$f
done
cp -r "$build/games/demo" "$work/playthrough"
"$build/storyrun" --headless --seed 7 --game "$work/playthrough" --input "$keys" --frames $((last + 1)) \
  "${args[@]}" >/dev/null 2>&1

# One run: continues from slot 1 of the place's copy of the demo (the title's
# continue, as in continue.keys) and plays random keys. A run may end before
# its frames (the title's shutdown chosen by chance); the place then goes on
# with another run. Sets `played` to the frames the run got through.
play() { # play RUN_DIR GAME_DIR FRAMES SEED
  local run=$1 game=$2 frames=$3 seed=$4
  mkdir -p "$run/states"
  python3 - "$seed" "$frames" >"$run/keys" <<'EOF'
import random, sys
rng = random.Random(int(sys.argv[1]))
frames = int(sys.argv[2])
print("502 tap Down\n511 tap Decision\n550 tap Decision")
f = 700
while f < frames:
    r = rng.random()
    if r < 0.55:  # a walk
        key = rng.choice(["Up", "Down", "Left", "Right"])
        n = rng.randint(4, 90)
        print(f"{f} down {key}\n{f + n} up {key}")
        f += n + 1
    elif r < 0.90:
        print(f"{f} tap Decision")
        f += rng.randint(2, 30)
    elif r < 0.97:
        print(f"{f} tap Cancel")
        f += rng.randint(2, 30)
    else:
        f += rng.randint(10, 300)  # standing still
EOF
  local dumps=() f
  for ((f = every; f < frames; f += every)); do dumps+=(--state-at "$f:$run/states/$(printf %08d "$f").lsd"); done
  "$build/storyrun" --headless --seed "$seed" --game "$game" --input "$run/keys" --frames "$frames" \
    "${dumps[@]}" >"$run/out" 2>"$run/err" &
  local pid=$!
  # Memory as the run goes: each sample is taken at the newest state dump.
  : >"$run/memory"
  local seen="" newest mem
  while kill -0 "$pid" 2>/dev/null; do
    newest=$(cd "$run/states" && ls -- *.lsd 2>/dev/null | tail -1 || true)
    if [ -n "$newest" ] && [ "$newest" != "$seen" ]; then
      seen=$newest
      mem=$(awk '/^VmRSS/ {rss = $2} /^VmHWM/ {hwm = $2} END {if (rss) print rss, hwm}' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$mem" ] && echo "$((10#${newest%.lsd})) $mem" >>"$run/memory"
    fi
    sleep 0.05
  done
  local code=0
  wait "$pid" || code=$?
  echo "$code" >"$run/code"
  played=$frames
  if [ "$code" -eq 0 ] && [ -s "$run/memory" ]; then
    local last
    last=$(tail -1 "$run/memory" | cut -d' ' -f1)
    [ "$last" -lt $((frames - every)) ] && played=$((last + every))
  fi
  return "$code"
}

status=0
seed=1
for p in "${places[@]}"; do
  cp -r "$build/games/demo" "$work/game-$p"
  cp "$work/start-$p.lsd" "$work/game-$p/Save01.lsd"
  left=$per
  k=1
  while [ "$left" -gt 0 ]; do
    play "$work/run-$p-$k" "$work/game-$p" "$left" "$seed" || status=1
    left=$((left - played))
    seed=$((seed + 1))
    k=$((k + 1))
  done
done

python3 - "$work" "$build/tools/lcftool/lcftool" "$warmup" "${places[@]}" <<'EOF' || status=1
import json, os, subprocess, sys
work, lcftool, warmup, places = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
names = {0: "field", 1: "menu", 2: "battle", 3: "shop", 4: "name", 5: "save", 6: "title", 7: "gameover", 8: "debug"}

def part(dump, name):
    """A part of the dump by its name ("101:system" is "system"); {} when absent."""
    for key, value in dump.items():
        if key.split(":", 1)[-1] == name:
            return value
    return {}

failed = False
allScenes, allMaps = set(), set()
runs = sorted((d for d in os.listdir(work) if d.startswith("run-")),
              key=lambda d: (places.index(d.split("-")[1]), int(d.split("-")[2])))
for p in runs:
    run = os.path.join(work, p)
    code = int(open(os.path.join(run, "code")).read())
    errors = open(os.path.join(run, "err"), errors="replace").read().strip()
    scenes, maps = set(), set()
    states = os.path.join(run, "states")
    for name in sorted(n for n in os.listdir(states) if n.endswith(".lsd")):
        dump = json.loads(subprocess.run([lcftool, "dump", os.path.join(states, name)], check=True,
                                         capture_output=True, text=True).stdout)
        scene = part(part(dump, "system"), "scene") or 0  # 0 (the field) is left out of dumps
        scenes.add(names.get(scene, str(scene)))
        mapId = part(part(dump, "party"), "map_id")
        if mapId:
            maps.add(mapId)
    allScenes |= scenes
    allMaps |= maps
    samples = [tuple(int(v) for v in line.split()) for line in open(os.path.join(run, "memory")) if line.split()[1:]]
    print(f"== {p[4:]}: exit {code}, {samples[-1][0] if samples else 0} frames or more" + (f", stderr: {errors[:200]}" if errors else ""))
    print("   frame      VmRSS MiB  VmHWM MiB")
    shown = [s for s in samples if s[0] % 50000 < 2000 or s is samples[-1]]
    for frame, rss, hwm in shown:
        print(f"   {frame:8d}  {rss / 1024:9.1f}  {hwm / 1024:9.1f}")
    after = [s for s in samples if s[0] >= warmup]
    growth = (after[-1][2] - after[0][2]) / 1024 if len(after) > 1 else 0.0
    print(f"   peak growth after frame {warmup}: {growth:.2f} MiB")
    print(f"   scenes: {' '.join(sorted(scenes))}; maps: {' '.join(str(m) for m in sorted(maps))}")
    if code != 0 or errors or growth > 1.0:
        failed = True
print(f"== all runs: scenes {' '.join(sorted(allScenes))}; maps {' '.join(str(m) for m in sorted(allMaps))}")
sys.exit(1 if failed else 0)
EOF
exit "$status"
