# The field's characters: save records and move routes, then play.
storyloom_fuzz_target(state2_field DEPENDS sl_state)
