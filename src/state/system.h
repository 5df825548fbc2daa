// The game-wide run-time state: the scene the game loop runs, the frame
// counter, switches and variables, message options, the face beside
// messages, the music, the per-game overrides of the database's system
// music, sounds, transitions and system graphic, and the four permissions.
// Every music start and sound effect of the game goes through here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/sound.h"
#include "gfx/sheet.h"

namespace data {
class TLcfSystem;
}

/// Scene numbers of the game loop.
enum TSceneNumber : uint8_t {
  SceneField = 0,
  SceneMenu = 1,
  SceneBattle = 2,
  SceneShop = 3,
  SceneName = 4,
  SceneSaveLoad = 5,
  SceneTitle = 6,
  SceneGameOver = 7,
  SceneDebug = 8,
};

/// Switch and variable IDs above this are ignored on write and read 0, so
/// neither a script nor a damaged save can make the storage huge.
inline constexpr int kMaxSwitchVariableId = 1000000;

/// Whether PlayMusic restarts a piece that is already playing.
enum class TMusicForce : bool { No, Yes };

class TLcfgSystem : public data::TCatalogBaseItem {
 public:
  static constexpr int kMusicSlots = 8;
  static constexpr int kSoundSlots = 12;
  static constexpr int kTransitionSlots = 6;
  static constexpr uint8_t kNoTransitionOverride = 255;

  TLcfgSystem();
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override;

  // Switches and variables (IDs from 1; storage grows on demand).
  uint8_t Switch(int id) const;
  void SetSwitch(int id, uint8_t value);
  int32_t Variable(int id) const;
  void SetVariable(int id, int32_t value);

  // The system graphic: own choice, else the database's.
  std::string ResolvedSystemGraphicName() const;
  int ResolvedWindowBackgroundMode() const;
  int ResolvedFontKind() const;
  /// Stores the choice (or clears it when it equals the database's) and
  /// hands the resolved values to the system graphic object.
  void SetSystemGraphic(const std::string& name, int mode, int font);
  /// Hands the resolved name, mode and font to the system graphic object.
  void ApplySystemGraphic();

  // Overrides of the database's system music (slots 1-8), sounds (1-12)
  // and transitions (1-6). Slots outside give "(OFF)" and transition 20.
  const data::TLcfMusic& SystemMusic(int slot) const;
  const data::TLcfSound& SystemSound(int slot) const;
  int Transition(int slot) const;
  void SetSystemMusic(int slot, const data::TLcfMusic& music);
  void SetSystemSound(int slot, const data::TLcfSound& sound);
  void SetTransition(int slot, int value);

  // Music and sound.
  void PlayMusic(const data::TLcfMusic& music, TMusicForce force = TMusicForce::No);
  void FadeOutMusic(int milliseconds);
  void StopMusic();
  void PlaySound(const data::TLcfSound& sound);
  /// Plays the resolved system sound of a slot (1 cursor, 2 decision, ...).
  void PlaySystemSound(int slot) { PlaySound(SystemSound(slot)); }
  /// Keeps the cursor, decision, cancel and buzzer sounds ready.
  void ReserveSystemSounds();

  // The face beside messages.
  /// Loads the face cell into FaceSheet (a failure to load raises).
  void RefreshFace();
  bool FaceVisible() const { return !FaceSetName.empty() && FaceAllowed != 0; }
  const gfx::TLumenSheet& FaceSheet() const { return faceSheet_; }
  gfx::TLumenSheet& FaceSheet() { return faceSheet_; }

  // Saved fields, in chunk order.
  uint8_t Scene = SceneField;  ///< the scene the game loop runs
  uint32_t FrameCount = 0;     ///< one more every loop iteration; wraps
  std::string SystemGraphicName;
  int32_t WindowBackgroundMode = 0;  ///< 0 stretched, else tiled; only with a name
  int32_t FontKind = 0;              ///< 0 gothic, else mincho; only with a name
  int32_t SwitchCount = 0;
  std::vector<uint8_t> Switches;     ///< switch N is byte N-1
  int32_t VariableCount = 0;
  std::vector<uint8_t> Variables;    ///< variable N is bytes 4(N-1).. (little-endian)
  int32_t MessageTransparent = 0;
  int32_t MessagePosition = 2;       ///< 0 top, 1 middle, 2 bottom
  uint8_t MessageAutoMove = 1;
  uint8_t MessageEventsContinue = 0;
  std::string FaceSetName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  uint8_t FaceFlipped = 0;
  uint8_t FaceAllowed = 0;
  uint8_t MusicStopped = 0;
  data::TLcfMusic CurrentMusic;
  data::TLcfMusic MusicBeforeVehicle;
  data::TLcfMusic MusicBeforeBattle;
  data::TLcfMusic MemorizedMusic;
  std::array<data::TLcfMusic, kMusicSlots> SystemMusicOverride;   ///< empty name = none
  std::array<data::TLcfSound, kSoundSlots> SystemSoundOverride;   ///< empty name = none
  std::array<uint8_t, kTransitionSlots> TransitionOverride{};     ///< 255 = none
  uint8_t TeleportAllowed = 1;
  uint8_t EscapeAllowed = 1;
  uint8_t SaveAllowed = 1;
  uint8_t MenuAllowed = 1;
  std::string BattleBackground;
  int32_t SaveCount = 0;
  int32_t LastSaveSlot = 1;

 protected:
  void Loaded() override;

 private:
  gfx::TLumenSheet faceSheet_;
};

namespace state {
/// The database's system record, or a cleared one when no database is loaded.
const data::TLcfSystem& DataBaseSystem();
/// The path of a music or sound name in folder "Music" or "Sound".
std::string MusicPath(const std::string& name);
std::string SoundPath(const std::string& name);
}  // namespace state
