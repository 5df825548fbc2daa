# The game state: the save-file loader.
storyloom_fuzz_target(state_save DEPENDS sl_state)
