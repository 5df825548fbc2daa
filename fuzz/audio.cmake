# Sound module: wave decoding and the MIDI parser and player.
storyloom_fuzz_target(audio_wave DEPENDS sl_audio)
storyloom_fuzz_target(audio_midi DEPENDS sl_audio)
