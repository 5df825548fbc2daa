# Installer: the archive reader every medium's archive goes through.
storyloom_fuzz_target(setup_archive DEPENDS sl_setup)
