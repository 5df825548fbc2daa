// The sound module: MIDI and wave music, sound effects. Built into the
// program; the game reaches it only through these calls. Paths are the
// zero-terminated results of the media lookup (game folder or runtime
// package); the module opens nothing else.
//
// A missing sound device, a missing soundfont or a damaged or unsupported
// file never stops the game: that sound stays silent and one warning line
// goes to standard error.
#pragma once

#include <functional>
#include <string>

namespace platform {
class IAudioOutput;
class IClock;
class ISettings;
}  // namespace platform

/// The start-up refusal when the sound module cannot be loaded.
inline constexpr char kCadenzaMissingText[] = "Cadenza.dll が見つかりません。";

/// Loads the sound module, looking in `folder` when it is not found by its
/// bare name. The module is built in, so this always succeeds; the caller
/// keeps the refusal above for the case that it does not.
bool CadenzaLoad(const std::string& folder);
bool CadenzaLoaded();

/// Hands the module its sound device and the settings store (the value
/// "SoundFont" under key Software\Orvane\Storyloom may name a soundfont).
/// A null device leaves the module silent but working; with a clock, music
/// then still moves on in time (positions, loops, ticks). Call before
/// CadenzaCreate; the pointers must outlive the module's use of them.
void CadenzaAttach(platform::IAudioOutput* output, platform::ISettings* settings, platform::IClock* clock = nullptr);

/// Start-up, in this order, when the main form is shown.
void CadenzaCreate();
bool CadenzaInitMidi();  ///< loads the soundfont; false: MIDI plays silently
bool CadenzaInitWave();  ///< opens the sound device; false: everything plays silently
/// Stops everything, closes the device, frees every sound. A second call
/// (or any call after it) is harmless.
void CadenzaRelease();
/// Releases the synthesizer (never needed by the game).
void CadenzaTermMidi();
/// Closes the sound device so that a movie can use it; CadenzaInitWave
/// takes it back. Sound effects stop; the music waits where it was.
void CadenzaTermWave();

/// Headless runs that keep no sound: the device's time passes by `frames`
/// for music and sounds (positions, loops, ticks, fades) exactly as if the
/// device had pulled the mix, but nothing is mixed or synthesized. Nothing
/// happens while the device is closed.
void CadenzaPassDeviceTime(int frames);
/// True: synthesizers made from now on check their soundfont but read its samples only when
/// music is first rendered; a headless run that keeps no sound then never holds them.
void CadenzaReadSoundFontOnFirstUse(bool later);

/// Replaces any music with a MIDI or wave file that loops forever, at
/// volume 100, tempo 100, balance 50. False when nothing could be started.
bool CadenzaPlayMusic(const char* path);
void CadenzaFadeInMusic(int milliseconds);   ///< from silence to the music's volume
void CadenzaFadeOutMusic(int milliseconds);  ///< to silence, then stops; 0 stops at once
void CadenzaStopMusic();
void CadenzaSetMusicVolume(int volume);   ///< percent, 0..100
void CadenzaSetMusicSpeed(int tempo);     ///< percent; MIDI tempo, or wave playback speed
void CadenzaSetMusicPanpot(int balance);  ///< 0 left, 50 centre, 100 right
int CadenzaGetMusicPlaying();             ///< non-zero while music sounds
int CadenzaGetMusicLooping();             ///< non-zero once the music has reached its end at least once
int CadenzaGetMidiTick();                 ///< MIDI position in the file's ticks; 0 for wave music

/// Plays a wave file once, over whatever else sounds.
bool CadenzaPlaySoundEx(const char* path, int volume, int tempo, int balance);
bool CadenzaPlaySound(const char* path);  ///< volume 100, tempo 100, balance 50
void CadenzaStopSound();                  ///< stops every sound effect
/// Keeps a decoded sound ready, so that it starts without delay, until
/// CadenzaCancelSound releases it.
bool CadenzaReserveSound(const char* path);
void CadenzaCancelSound(const char* path);
/// Decodes a sound into the short-lived cache of recently used sounds.
bool CadenzaCacheSound(const char* path);

/// The player's volumes from the settings (percent, 0..100): they scale
/// what is heard and leave every volume the game sets as it is.
void CadenzaSetPlayerVolumes(int music, int sound);

int CadenzaGetVersion();
int CadenzaCheckValidMidi(const char* path);  ///< non-zero when the file would play
int CadenzaCheckValidWave(const char* path);  ///< non-zero when the file would play

/// Where warning lines go (default: standard error). Tests use it to see them.
void CadenzaSetWarningSink(std::function<void(const std::string&)> sink);

/// What the module is doing, for diagnostics and tests.
struct TCadenzaStatus {
  bool created = false;
  bool deviceOpen = false;
  bool midiReady = false;  ///< a soundfont is loaded
  bool soundFontRead = false;  ///< its samples are in memory
  int sampleRate = 0;
  std::string soundFont;  ///< the soundfont in use
  int soundsPlaying = 0;
  int soundsReserved = 0;
};
TCadenzaStatus CadenzaStatus();
