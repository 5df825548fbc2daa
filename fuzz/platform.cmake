# Platform layer: the movie decoder.
storyloom_fuzz_target(platform_movie DEPENDS sl_platform)
