/*
 * Implements the Cadenza sound calls as free functions over one process-wide module: a mixer, an
 * optional MIDI synthesizer that the mixer feeds, an audio output whose callback renders the
 * mixer, and the decoded sounds kept as reserved or recently used. CadenzaAttach hands in the
 * platform's output, settings and clock. CadenzaCreate builds the mixer, CadenzaInitWave opens the
 * device and CadenzaInitMidi finds a soundfont. Play and query calls go through Mixer(), which
 * returns null until Create and, while no device is open, advances the mixer by the clock's
 * elapsed time. CadenzaRelease drops all of it but keeps the player volumes, the soundfont load
 * mode, the warning sink and the attached objects.
 */
#include "audio/cadenza.h"

#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "audio/sound_midi.h"
#include "audio/sound_mixer.h"
#include "audio/sound_pcm.h"
#include "audio/sound_synth.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace {

using audio::TMidiMusic;
using audio::TMidiSong;
using audio::TMusic;
using audio::TPcmSound;
using audio::TSoundMixer;
using audio::TSynth;
using audio::TWaveMusic;

// The rate the mixer is built at; CadenzaInitWave switches the mixer to the device's rate when the
// device reports a different positive one.
constexpr int kPreferredRate = 44100;
/// 512 frames is 11.6 ms at 44.1 kHz; with the device's second buffer the
/// sound lags the game by about 23 ms.
constexpr int kDeviceFrames = 512;
// Read through ISettings by CadenzaInitMidi; a non-empty value names the soundfont tried before
// the defaults.
constexpr char kSettingsKey[] = "Software\\Orvane\\Storyloom";
constexpr char kSoundFontValue[] = "SoundFont";
// Tried in this order, only after the settings' soundfont is unset or fails.
constexpr const char* kDefaultSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                              "/usr/share/sounds/sf2/default-GM.sf2"};
/// Recently played sounds stay decoded, within these limits.
constexpr size_t kRecentCount = 64;
// Caps the sum of sample bytes in the recent list; a single sound above this is never remembered
// at all.
constexpr size_t kRecentBytes = 32u << 20;
// Warn clears its whole set on reaching this count, so earlier warnings may print again.
constexpr size_t kMaxWarnings = 4096;
/// Without a device, at most this much time passes in one step.
constexpr uint32_t kMaxSkipMs = 600000;

using TSoundPtr = std::shared_ptr<const TPcmSound>;

// One instance, reached through Module(); each Cadenza call reads or changes this shared state.
struct TCadenzaModule {
  // Set by CadenzaAttach and never deleted by the module.
  platform::IAudioOutput* output = nullptr;
  platform::ISettings* settings = nullptr;
  platform::IClock* clock = nullptr;

  // created goes true in CadenzaCreate and false in CadenzaRelease; deviceOpen is true while the
  // output is open and rendering the mixer.
  bool created = false;
  bool deviceOpen = false;
  std::unique_ptr<TSoundMixer> mixer;
  std::unique_ptr<TSynth> synth;

  // Keyed by path; these stay decoded until CadenzaCancelSound or CadenzaRelease.
  std::map<std::string, TSoundPtr> reserved;
  std::list<std::pair<std::string, TSoundPtr>> recent;  ///< most recent first
  size_t recentBytes = 0;

  // Texts already shown, so each distinct warning prints once.
  std::set<std::string> warned;
  std::function<void(const std::string&)> warningSink;

  /// When a new synthesizer reads its soundfont's samples (kept across a release).
  audio::TSoundFontLoad soundFontLoad = audio::TSoundFontLoad::Now;

  int playerMusicVolume = 100;  ///< the player's settings, kept across a release
  int playerSoundVolume = 100;

  // Clock state used only by PassTime while no device is open; clearing clockStarted makes the
  // next PassTime take the current time as its start instead of counting the gap.
  bool clockStarted = false;
  uint32_t clockMs = 0;
  uint64_t clockRemainder = 0;  ///< milliseconds x rate not yet turned into frames
};

// A function-local static, built on first use.
TCadenzaModule& Module() {
  static TCadenzaModule module;
  return module;
}

/// A path as it may be shown: UTF-8 kept, Shift-JIS converted, control
/// characters escaped, so that a file name cannot upset a terminal.
std::string ShownPath(const std::string& path) {
  // Empty when the bytes are not Shift-JIS; used only when the path is not valid UTF-8.
  std::string text = platform::SjisToUtf8(path).value_or(std::string());
  bool utf8 = true;
  for (size_t i = 0; i < path.size();) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // Sequence length from the lead byte: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
    // 4, anything else is invalid. For 0xE3, 0xE3 >> 4 is 14, so 3 bytes.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > path.size()) {
      utf8 = false;
      break;
    }
    for (size_t k = 1; k < n; ++k) {
      // Each following byte must be 10xxxxxx.
      if ((static_cast<unsigned char>(path[i + k]) & 0xC0) != 0x80) utf8 = false;
    }
    if (!utf8) break;
    i += n;
  }
  // Valid UTF-8 is kept as it is; otherwise the Shift-JIS text; if that failed too, the escaped
  // conversion.
  if (utf8)
    text = path;
  else if (text.empty())
    text = platform::SjisToUtf8Escaped(path);
  std::string shown;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Only control bytes and DEL are escaped, e.g. a newline shows as \x0A; bytes from 0x80 up
    // pass through.
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += ch;
    }
  }
  return shown;
}

void Warn(const std::string& text) {
  TCadenzaModule& m = Module();
  // Clearing everything at the limit bounds the set's memory.
  if (m.warned.size() >= kMaxWarnings) m.warned.clear();
  // A repeated text is dropped here.
  if (!m.warned.insert(text).second) return;
  std::string line = "warning: sound: " + text;
  if (m.warningSink) {
    m.warningSink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void WarnFile(const std::string& what, const std::string& path, const std::string& reason) {
  Warn(what + " \"" + ShownPath(path) + "\": " + reason);
}

/// Reads a sound or music file that the media lookup gave us. A bare name
/// means the lookup found nothing, and is never opened in the current folder.
bool ReadSoundFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error) {
  // Without a slash the path would be relative to the current folder, so it is refused.
  if (path.find('/') == std::string::npos) {
    error = "file not found";
    return false;
  }
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file is accepted.
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "file not found";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a file";
    return false;
  }
  // Checked before reading so an oversized file is not read at all.
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > limit) {
    error = ec ? "cannot read the file" : "file too large";
    return false;
  }
  if (!platform::TryReadFileBytes(path, bytes)) {
    error = "cannot read the file";
    return false;
  }
  // Checked again after the read, since the file can grow between the two steps.
  if (bytes.size() > limit) {
    error = "file too large";
    return false;
  }
  return true;
}

TSoundPtr LoadSound(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  // Sounds and music both use the wave size limit; only CadenzaCheckValidMidi uses the MIDI limit.
  if (!ReadSoundFile(path, audio::kMaxWaveFileBytes, bytes, error)) return nullptr;
  auto sound = std::make_shared<TPcmSound>();
  if (!audio::DecodePcm(bytes.data(), bytes.size(), *sound, error)) return nullptr;
  return sound;
}

// A path already in the list is only moved to the front, with no byte change. A new one goes in
// front and the oldest entries leave until both limits hold, so the 65th sound evicts the least
// recently used one.
void Remember(const std::string& path, const TSoundPtr& sound) {
  TCadenzaModule& m = Module();
  for (auto it = m.recent.begin(); it != m.recent.end(); ++it) {
    if (it->first == path) {
      m.recent.splice(m.recent.begin(), m.recent, it);
      return;
    }
  }
  // Bytes are counted as 16-bit samples, two bytes each.
  size_t bytes = sound->samples.size() * sizeof(int16_t);
  if (bytes > kRecentBytes) return;
  m.recent.emplace_front(path, sound);
  m.recentBytes += bytes;
  while (m.recent.size() > kRecentCount || m.recentBytes > kRecentBytes) {
    m.recentBytes -= m.recent.back().second->samples.size() * sizeof(int16_t);
    m.recent.pop_back();
  }
}

/// A decoded sound: reserved, recently used, or read now. Warns on failure.
TSoundPtr ObtainSound(const std::string& path) {
  TCadenzaModule& m = Module();
  // Reserved sounds are returned without touching the recent list.
  if (auto it = m.reserved.find(path); it != m.reserved.end()) return it->second;
  for (auto& [name, sound] : m.recent) {
    if (name == path) {
      TSoundPtr found = sound;
      // Moves the hit to the front of the list.
      Remember(path, found);
      return found;
    }
  }
  std::string error;
  TSoundPtr sound = LoadSound(path, error);
  if (sound == nullptr) {
    WarnFile("cannot play sound", path, error);
    return nullptr;
  }
  Remember(path, sound);
  return sound;
}

// MIDI is tested first; otherwise a RIFF header of at least 12 bytes is decoded as wave music at
// the mixer's rate.
std::unique_ptr<TMusic> LoadMusic(const std::string& path, int rate, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(path, audio::kMaxWaveFileBytes, bytes, error)) return nullptr;
  if (audio::LooksLikeMidi(bytes.data(), bytes.size())) {
    auto song = std::make_shared<TMidiSong>();
    if (!audio::ParseMidi(bytes.data(), bytes.size(), *song, error)) return nullptr;
    return std::make_unique<TMidiMusic>(std::move(song), rate);
  }
  if (bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF")) {
    auto sound = std::make_shared<TPcmSound>();
    if (!audio::DecodePcm(bytes.data(), bytes.size(), *sound, error)) return nullptr;
    return std::make_unique<TWaveMusic>(std::move(sound), rate);
  }
  error = "neither a MIDI nor a wave file";
  return nullptr;
}

/// Without a device, lets the clock's time pass for music and sounds.
void PassTime() {
  TCadenzaModule& m = Module();
  // An output that reports itself closed while the module thinks it is open is treated as lost:
  // the clock takes over from the next call.
  if (m.created && m.deviceOpen && m.output != nullptr && !m.output->IsOpen()) {
    // The device went away while playing (unplugged, or its server ended): the clock takes over.
    m.deviceOpen = false;
    m.clockStarted = false;
    Warn("the sound device stopped working; the game goes on without sound");
  }
  if (!m.created || m.deviceOpen || m.clock == nullptr) return;
  uint32_t now = m.clock->Milliseconds();
  if (!m.clockStarted) {
    m.clockStarted = true;
    m.clockMs = now;
    return;
  }
  // Unsigned subtraction stays right across the 32-bit millisecond counter wrapping; a gap is
  // capped at 600000 ms, ten minutes.
  uint32_t elapsed = std::min(now - m.clockMs, kMaxSkipMs);
  m.clockMs = now;
  // Milliseconds times rate, carried across calls: 1 ms at 22050 Hz gives 22050, so 22 frames now
  // and 50 kept for the next call; 10 ms at 44100 Hz gives exactly 441 frames.
  m.clockRemainder += static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(m.mixer->SampleRate());
  uint64_t frames = m.clockRemainder / 1000;
  m.clockRemainder %= 1000;
  if (frames > 0) m.mixer->Advance(static_cast<int>(frames));
}

/// The module is usable: created and not released.
TSoundMixer* Mixer() {
  // Every play, stop and query call passes through here, so each one also lets clock time pass
  // when there is no device.
  TCadenzaModule& m = Module();
  if (!m.created) return nullptr;
  PassTime();
  return m.mixer.get();
}

bool MakeSynth(const std::string& path, int rate, std::string& error) {
  TCadenzaModule& m = Module();
  // A failed synthesizer is discarded and the current one stays in place; a ready one becomes the
  // mixer's MIDI sink before the module takes it.
  auto synth = std::make_unique<TSynth>(path, rate, m.soundFontLoad);
  if (!synth->Ready()) {
    error = synth->Error();
    return false;
  }
  m.mixer->SetMidiSink(synth.get());
  m.synth = std::move(synth);
  return true;
}

void CloseDevice() {
  TCadenzaModule& m = Module();
  if (m.deviceOpen && m.output != nullptr) m.output->Close();
  m.deviceOpen = false;
  m.clockStarted = false;
}

// A null path becomes empty, which the callers treat as failure.
std::string PathText(const char* path) { return path != nullptr ? std::string(path) : std::string(); }

}  // namespace

// No library is loaded; both report success.
bool CadenzaLoad(const std::string&) { return true; }
bool CadenzaLoaded() { return true; }

// A different output closes the open device first, so the old output stops rendering before it is
// replaced.
void CadenzaAttach(platform::IAudioOutput* output, platform::ISettings* settings, platform::IClock* clock) {
  TCadenzaModule& m = Module();
  if (output != m.output) CloseDevice();
  m.output = output;
  m.settings = settings;
  m.clock = clock;
  m.clockStarted = false;
}

void CadenzaCreate() {
  TCadenzaModule& m = Module();
  if (m.created) return;
  // The mixer starts with the player volumes kept from before, including any set before creation.
  m.mixer = std::make_unique<TSoundMixer>(kPreferredRate);
  m.mixer->SetPlayerVolumes(m.playerMusicVolume, m.playerSoundVolume);
  m.created = true;
  m.clockStarted = false;
}

void CadenzaSetPlayerVolumes(int music, int sound) {
  TCadenzaModule& m = Module();
  m.playerMusicVolume = music;
  m.playerSoundVolume = sound;
  if (m.mixer != nullptr) m.mixer->SetPlayerVolumes(music, sound);
}

// Returns true at once when a synthesizer exists; otherwise tries the settings' soundfont, then
// each default, and warns once when none works.
bool CadenzaInitMidi() {
  TCadenzaModule& m = Module();
  if (!m.created) return false;
  if (m.synth != nullptr) return true;
  int rate = m.mixer->SampleRate();
  std::string error;
  if (m.settings != nullptr) {
    std::string chosen = m.settings->Read(kSettingsKey, kSoundFontValue).value_or(std::string());
    if (!chosen.empty()) {
      // Only a failure of the chosen soundfont is reported; the defaults fail silently until the
      // final warning.
      if (MakeSynth(chosen, rate, error)) return true;
      WarnFile("cannot use the soundfont", chosen, error + "; using the default one");
    }
  }
  for (const char* path : kDefaultSoundFonts) {
    if (MakeSynth(path, rate, error)) return true;
  }
  Warn(
      "no General MIDI soundfont found (install timgm6mb-soundfont or name one as SoundFont in the settings); "
      "MIDI music stays silent");
  return false;
}

bool CadenzaInitWave() {
  TCadenzaModule& m = Module();
  if (!m.created) return false;
  if (m.deviceOpen) return true;
  if (m.output == nullptr) return false;
  TSoundMixer* mixer = m.mixer.get();
  // The callback renders straight from the mixer; CadenzaRelease closes the device before
  // destroying the mixer.
  if (!m.output->Open(kPreferredRate, kDeviceFrames,
                      [mixer](int16_t* out, int frames) { mixer->Render(out, frames); })) {
    Warn("no sound device could be opened; the game goes on without sound");
    return false;
  }
  m.deviceOpen = true;
  // So that, if the device is lost later, PassTime starts counting from then.
  m.clockStarted = false;
  int rate = m.output->SampleRate();
  // A rate of zero or less from the output keeps the mixer's rate.
  if (rate > 0 && rate != mixer->SampleRate()) {
    mixer->SetSampleRate(rate);
    if (m.synth != nullptr) {
      // The synthesizer renders at the device's rate: build it anew there.
      std::string path = m.synth->SoundFont(), error;
      // The old synthesizer lives until this block ends, so the mixer's sink is replaced or
      // cleared before it is destroyed.
      auto old = std::move(m.synth);
      if (!MakeSynth(path, rate, error)) {
        mixer->SetMidiSink(nullptr);
        WarnFile("cannot use the soundfont", path, error);
      }
    }
  }
  return true;
}

// Stops the device and the sounds but keeps the mixer and its music, which then advances by the
// clock.
void CadenzaTermWave() {
  TCadenzaModule& m = Module();
  if (!m.created) return;
  CloseDevice();
  m.mixer->StopSounds();
}

// Affects only synthesizers built afterwards.
void CadenzaReadSoundFontOnFirstUse(bool later) {
  Module().soundFontLoad = later ? audio::TSoundFontLoad::OnFirstUse : audio::TSoundFontLoad::Now;
}

// Advances the mixer only while a device is open; without one, PassTime moves time by the clock.
void CadenzaPassDeviceTime(int frames) {
  TCadenzaModule& m = Module();
  if (!m.created || !m.deviceOpen || frames <= 0) return;
  m.mixer->Advance(frames);
}

void CadenzaTermMidi() {
  TCadenzaModule& m = Module();
  if (!m.created) return;
  m.mixer->SetMidiSink(nullptr);
  m.synth.reset();
}

// Order matters: the device is closed before the mixer goes, and the MIDI sink is cleared before
// the synthesizer is destroyed.
void CadenzaRelease() {
  TCadenzaModule& m = Module();
  if (!m.created) return;
  CloseDevice();
  m.mixer->StopMusic();
  m.mixer->StopSounds();
  m.mixer->SetMidiSink(nullptr);
  m.synth.reset();
  m.mixer.reset();
  m.reserved.clear();
  m.recent.clear();
  m.recentBytes = 0;
  m.warned.clear();
  m.created = false;
}

// The current music stops before the path is checked, so an empty or unreadable path still
// silences it.
bool CadenzaPlayMusic(const char* path) {
  TSoundMixer* mixer = Mixer();
  if (mixer == nullptr) return false;
  mixer->StopMusic();
  std::string name = PathText(path);
  if (name.empty()) return false;
  std::string error;
  std::unique_ptr<TMusic> music = LoadMusic(name, mixer->SampleRate(), error);
  if (music == nullptr) {
    WarnFile("cannot play music", name, error);
    return false;
  }
  mixer->PlayMusic(std::move(music));
  return true;
}

void CadenzaFadeInMusic(int milliseconds) {
  if (TSoundMixer* mixer = Mixer()) mixer->FadeInMusic(milliseconds);
}

void CadenzaFadeOutMusic(int milliseconds) {
  if (TSoundMixer* mixer = Mixer()) mixer->FadeOutMusic(milliseconds);
}

void CadenzaStopMusic() {
  if (TSoundMixer* mixer = Mixer()) mixer->StopMusic();
}

void CadenzaSetMusicVolume(int volume) {
  if (TSoundMixer* mixer = Mixer()) mixer->SetMusicVolume(volume);
}

void CadenzaSetMusicSpeed(int tempo) {
  if (TSoundMixer* mixer = Mixer()) mixer->SetMusicTempo(tempo);
}

void CadenzaSetMusicPanpot(int balance) {
  if (TSoundMixer* mixer = Mixer()) mixer->SetMusicBalance(balance);
}

// Returns 0 before CadenzaCreate or after CadenzaRelease.
int CadenzaGetMusicPlaying() {
  TSoundMixer* mixer = Mixer();
  return mixer != nullptr && mixer->MusicPlaying() ? 1 : 0;
}

int CadenzaGetMusicLooping() {
  TSoundMixer* mixer = Mixer();
  return mixer != nullptr && mixer->MusicLooped() ? 1 : 0;
}

int CadenzaGetMidiTick() {
  TSoundMixer* mixer = Mixer();
  return mixer != nullptr ? static_cast<int>(mixer->MidiTick()) : 0;
}

bool CadenzaPlaySoundEx(const char* path, int volume, int tempo, int balance) {
  TSoundMixer* mixer = Mixer();
  if (mixer == nullptr) return false;
  std::string name = PathText(path);
  if (name.empty()) return false;
  TSoundPtr sound = ObtainSound(name);
  if (sound == nullptr) return false;
  mixer->PlaySound(std::move(sound), volume, tempo, balance);
  return true;
}

// Full volume, normal tempo, centred balance.
bool CadenzaPlaySound(const char* path) { return CadenzaPlaySoundEx(path, 100, 100, 50); }

void CadenzaStopSound() {
  if (TSoundMixer* mixer = Mixer()) mixer->StopSounds();
}

bool CadenzaReserveSound(const char* path) {
  TCadenzaModule& m = Module();
  if (Mixer() == nullptr) return false;
  std::string name = PathText(path);
  if (name.empty()) return false;
  // Reserving a path twice keeps one entry and reads nothing.
  if (m.reserved.count(name) != 0) return true;
  // A sound found among the recent ones stays there too, so its bytes count in both places.
  TSoundPtr sound = ObtainSound(name);
  if (sound == nullptr) return false;
  m.reserved[name] = std::move(sound);
  return true;
}

void CadenzaCancelSound(const char* path) {
  TCadenzaModule& m = Module();
  if (!m.created) return;
  std::string name = PathText(path);
  auto it = m.reserved.find(name);
  if (it == m.reserved.end()) return;
  // Kept among the recent sounds: a slot often takes the same sound back.
  Remember(name, it->second);
  m.reserved.erase(it);
}

// Adds the sound to the recent list only; it may be evicted later.
bool CadenzaCacheSound(const char* path) {
  if (Mixer() == nullptr) return false;
  std::string name = PathText(path);
  return !name.empty() && ObtainSound(name) != nullptr;
}

int CadenzaGetVersion() { return 0x0100; }

// Needs no CadenzaCreate and warns on nothing; the file is parsed and discarded.
int CadenzaCheckValidMidi(const char* path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadSoundFile(PathText(path), audio::kMaxMidiFileBytes, bytes, error)) return 0;
  TMidiSong song;
  return audio::ParseMidi(bytes.data(), bytes.size(), song, error) ? 1 : 0;
}

// Decodes the whole file without caching it.
int CadenzaCheckValidWave(const char* path) {
  std::string error;
  return LoadSound(PathText(path), error) != nullptr ? 1 : 0;
}

// With an empty sink, warnings go to stderr.
void CadenzaSetWarningSink(std::function<void(const std::string&)> sink) { Module().warningSink = std::move(sink); }

// Before CadenzaCreate, only created is filled; the other fields keep their defaults.
TCadenzaStatus CadenzaStatus() {
  TCadenzaModule& m = Module();
  TCadenzaStatus status;
  status.created = m.created;
  if (!m.created) return status;
  status.deviceOpen = m.deviceOpen;
  status.midiReady = m.synth != nullptr;
  status.sampleRate = m.mixer->SampleRate();
  if (m.synth != nullptr) status.soundFont = m.synth->SoundFont();
  status.soundFontRead = m.synth != nullptr && m.synth->Loaded();
  status.soundsPlaying = static_cast<int>(m.mixer->SoundsPlaying());
  status.soundsReserved = static_cast<int>(m.reserved.size());
  return status;
}
