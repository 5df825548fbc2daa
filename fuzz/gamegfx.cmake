# Game graphics: text drawing over any bytes, tile and frame drawing over any numbers, and
# the build tools' readers (picture text, PCF fonts).
storyloom_fuzz_target(gamegfx_text DEPENDS sl_gamegfx)
storyloom_fuzz_target(gamegfx_tiles DEPENDS sl_gamegfx)
storyloom_fuzz_target(gamegfx_pixtext DEPENDS sl_pixtool)
storyloom_fuzz_target(gamegfx_pcf DEPENDS sl_fontgen_pcf)
storyloom_fuzz_target(gamegfx_panorama DEPENDS sl_gamegfx)
