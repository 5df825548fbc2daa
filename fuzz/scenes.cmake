# The field scene drawing maps of outside bytes.
storyloom_fuzz_target(scenes_field DEPENDS sl_scenes)
# A battle against a troop and enemies of outside bytes, played with random keys.
storyloom_fuzz_target(scenes_battle DEPENDS sl_scenes)
