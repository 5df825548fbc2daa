# The field scene drawing maps of outside bytes.
storyloom_fuzz_target(scenes_field DEPENDS sl_scenes)
