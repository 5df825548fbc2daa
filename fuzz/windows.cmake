# The message window typing texts of outside bytes.
storyloom_fuzz_target(windows_message DEPENDS sl_windows)
