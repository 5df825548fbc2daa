#!/usr/bin/env bash
# A whole-game soak of the demo: bench/soak.sh FRAMES [BUILD_DIR]   (default build/release)
#
# The recorded playthrough (tests/e2e/playthrough/whole_game.keys) is replayed
# once to take the game state at five places: the village, the field, the
# guardian, the forest and the spring. Each becomes the save of slot 1 of its
# own copy of the demo, and one run per place continues from it (the title's
# continue) and then plays FRAMES / 5 frames of random keys: walks, talks,
# menus, battles, the game over and a new game, whatever the keys lead to.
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

status=0
seed=1
for p in "${places[@]}"; do
  run=$work/run-$p
  mkdir -p "$run/states"
  cp -r "$build/games/demo" "$run/game"
  cp "$work/start-$p.lsd" "$run/game/Save01.lsd"
  # The title's continue and slot 1 (as in continue.keys), then random keys.
  python3 - "$seed" "$per" >"$run/keys" <<'EOF'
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
  dumps=()
  for ((f = every; f < per; f += every)); do dumps+=(--state-at "$f:$run/states/$(printf %08d "$f").lsd"); done
  "$build/storyrun" --headless --seed "$seed" --game "$run/game" --input "$run/keys" --frames "$per" \
    "${dumps[@]}" >"$run/out" 2>"$run/err" &
  pid=$!
  # Memory as the run goes: each sample is taken at the newest state dump.
  : >"$run/memory"
  seen=""
  while kill -0 "$pid" 2>/dev/null; do
    newest=$(cd "$run/states" && ls -- *.lsd 2>/dev/null | tail -1 || true)
    if [ -n "$newest" ] && [ "$newest" != "$seen" ]; then
      seen=$newest
      mem=$(awk '/^VmRSS/ {rss = $2} /^VmHWM/ {hwm = $2} END {if (rss) print rss, hwm}' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$mem" ] && echo "$((10#${newest%.lsd})) $mem" >>"$run/memory"
    fi
    sleep 0.05
  done
  code=0
  wait "$pid" || code=$?
  echo "$code" >"$run/code"
  [ "$code" -ne 0 ] && status=1
  seed=$((seed + 1))
done

python3 - "$work" "$build/tools/lcftool/lcftool" "$warmup" "${places[@]}" <<'EOF' || status=1
import json, os, subprocess, sys
work, lcftool, warmup, places = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
names = {0: "field", 1: "menu", 2: "battle", 3: "shop", 4: "name", 5: "save", 6: "title", 7: "gameover", 8: "debug"}

def find(node, key):
    """The first value of `key` anywhere in the dump."""
    if isinstance(node, dict):
        if key in node:
            return node[key]
        node = list(node.values())
    if isinstance(node, list):
        for item in node:
            found = find(item, key)
            if found is not None:
                return found
    return None

failed = False
allScenes, allMaps = set(), set()
for p in places:
    run = os.path.join(work, "run-" + p)
    code = int(open(os.path.join(run, "code")).read())
    errors = open(os.path.join(run, "err"), errors="replace").read().strip()
    scenes, maps = set(), set()
    states = os.path.join(run, "states")
    for name in sorted(n for n in os.listdir(states) if n.endswith(".lsd")):
        dump = json.loads(subprocess.run([lcftool, "dump", os.path.join(states, name)], check=True,
                                         capture_output=True, text=True).stdout)
        scene = find(dump.get("system", dump), "scene")
        party = find(dump.get("party", {}), "map_id") if isinstance(dump, dict) else None
        if scene is not None:
            scenes.add(names.get(scene, str(scene)))
        if party:
            maps.add(party)
    allScenes |= scenes
    allMaps |= maps
    samples = [tuple(int(v) for v in line.split()) for line in open(os.path.join(run, "memory")) if line.split()[1:]]
    print(f"== {p}: exit {code}" + (f", stderr: {errors[:200]}" if errors else ""))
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
