# Graphics engine: the three image decoders and the blits.
storyloom_fuzz_target(gfx_xyz DEPENDS sl_gfx)
storyloom_fuzz_target(gfx_png DEPENDS sl_gfx)
storyloom_fuzz_target(gfx_bmp DEPENDS sl_gfx)
storyloom_fuzz_target(gfx_blit DEPENDS sl_gfx)
