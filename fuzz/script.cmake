# The interpreter: random scripts run for a few frames on a small map.
storyloom_fuzz_target(script_run DEPENDS sl_script)
