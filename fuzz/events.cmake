# Map events with pages from outside bytes, played with their scripts.
storyloom_fuzz_target(events_field DEPENDS sl_script)
