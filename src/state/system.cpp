/*
 * Holds the system-wide state a save carries: scene, frame count, switches and variables, system
 * graphic, message and face settings, remembered music, permissions, and per-slot music, sound and
 * transition overrides. An override is stored only where it differs from the database's system
 * data. An empty name or kNoTransitionOverride means the database value applies, and the readers
 * fall back to it. Clear and Loaded both push the derived state outward afterward: the system
 * graphic notice, the reserved sounds of slots 1-4 and the face sheet. PlayMusic records what it
 * starts in CurrentMusic and clears MusicStopped.
 */
#include "state/system.h"

#include <algorithm>
#include <cstring>

#include "data/database.h"
#include "data/system.h"
#include "shell/file_lookup.h"
#include "state/face.h"
#include "state/globals.h"

using data::TCatalogVarData;
using data::TLcfMusic;
using data::TLcfSound;
using data::TOmit;

namespace state {

// Without a loaded database it returns a default-constructed static record, so callers always get
// a valid reference.
const data::TLcfSystem& DataBaseSystem() {
  if (data::TLcfDataBase* db = data::DataGlobals().DataBase) return db->System;
  static const data::TLcfSystem cleared;
  return cleared;
}

std::string MusicPath(const std::string& name) { return shell::FindMediaFile(name, "Music", shell::MediaKind::Music); }
std::string SoundPath(const std::string& name) { return shell::FindMediaFile(name, "Sound", shell::MediaKind::Sound); }

}  // namespace state

namespace {

// Slots are 1-based; slot 1 is index 0.
bool ValidSlot(int slot, int count) { return slot >= 1 && slot <= count; }

// Default-constructed and static, so the reference returned for an invalid slot stays valid.
const TLcfMusic& OffMusic() {
  static const TLcfMusic off;
  return off;
}
const TLcfSound& OffSound() {
  static const TLcfSound off;
  return off;
}

// Copies only name, fade-in, volume, tempo and balance.
void CopyMusic(TLcfMusic& to, const TLcfMusic& from) {
  to.Name = from.Name;
  to.FadeIn = from.FadeIn;
  to.Volume = from.Volume;
  to.Tempo = from.Tempo;
  to.Balance = from.Balance;
}

void CopySound(TLcfSound& to, const TLcfSound& from) {
  to.Name = from.Name;
  to.Volume = from.Volume;
  to.Tempo = from.Tempo;
  to.Balance = from.Balance;
}

/// A count chunk and its block may disagree in a damaged save: the count is
/// limited to what the block holds and to the ID cap, the block to the count.
void FitBlock(int32_t& count, std::vector<uint8_t>& block, size_t unit) {
  // For example, a count of 10 with a 6-byte block and unit 4 gives a limit of 1, so the count
  // becomes 1 and the block 4 bytes. A negative count becomes 0 and empties the block.
  int64_t limit = std::min<int64_t>(static_cast<int64_t>(block.size() / unit), kMaxSwitchVariableId);
  count = static_cast<int32_t>(std::clamp<int64_t>(count, 0, limit));
  block.resize(static_cast<size_t>(count) * unit);
}

}  // namespace

TLcfgSystem::TLcfgSystem() : faceSheet_(state::NewFaceSheet()) { Clear(); }

void TLcfgSystem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kMusicNames[kMusicSlots] = {
      "system_music_override_1", "system_music_override_2", "system_music_override_3", "system_music_override_4",
      "system_music_override_5", "system_music_override_6", "system_music_override_7", "system_music_override_8"};
  static const char* const kSoundNames[kSoundSlots] = {
      "system_sound_override_1", "system_sound_override_2",  "system_sound_override_3",  "system_sound_override_4",
      "system_sound_override_5", "system_sound_override_6",  "system_sound_override_7",  "system_sound_override_8",
      "system_sound_override_9", "system_sound_override_10", "system_sound_override_11", "system_sound_override_12"};
  static const char* const kTransitionNames[kTransitionSlots] = {"transition_override_1", "transition_override_2",
                                                                 "transition_override_3", "transition_override_4",
                                                                 "transition_override_5", "transition_override_6"};
  // Music slots 1-4 are chunks 71-74 and slots 5-8 chunks 79-82.
  if (id >= 71 && id <= 74) return v.DefineRecord(LCF_ELEMENT(SystemMusicOverride, id - 71), kMusicNames[id - 71]);
  // id - 75 maps chunk 79 to index 4, which is music slot 5.
  if (id >= 79 && id <= 82) return v.DefineRecord(LCF_ELEMENT(SystemMusicOverride, id - 75), kMusicNames[id - 75]);
  if (id >= 91 && id <= 102) return v.DefineRecord(LCF_ELEMENT(SystemSoundOverride, id - 91), kSoundNames[id - 91]);
  if (id >= 111 && id <= 116)
    return v.DefineFixed(LCF_ELEMENT(TransitionOverride, id - 111), kTransitionNames[id - 111]);
  switch (id) {
    case 1:
      v.DefineFixed(LCF_FIELD(Scene), "scene");
      break;
    // Same storage width; the file holds the counter's 32 bits.
    case 11:
      v.DefineInteger(LCF_FIELD_AS(FrameCount, reinterpret_cast<int32_t*>(&FrameCount)), 0, "frame_count");
      break;
    case 21:
      v.DefineString(LCF_FIELD(SystemGraphicName), TOmit::IfEmpty, "system_graphic_name");
      break;
    case 22:
      v.DefineInteger(LCF_FIELD(WindowBackgroundMode), 0, "window_background_mode");
      break;
    case 23:
      v.DefineInteger(LCF_FIELD(FontKind), 0, "font_kind");
      break;
    case 31:
      v.DefineInteger(LCF_FIELD(SwitchCount), 0, "switch_count");
      v.Counts(32, 1);
      break;
    case 32:
      // The block length follows the count read before it, with a negative count taken as 0.
      v.DefineBlock(LCF_FIELD(Switches), static_cast<uint32_t>(std::max(SwitchCount, 0)), "switches",
                    data::TBlockView::U8);
      break;
    case 33:
      v.DefineInteger(LCF_FIELD(VariableCount), 0, "variable_count");
      v.Counts(34, 4);
      break;
    case 34:
      // Each variable takes 4 bytes, so 3 variables make a 12-byte block.
      v.DefineBlock(LCF_FIELD(Variables), static_cast<uint32_t>(std::max(VariableCount, 0)) * 4u, "variables",
                    data::TBlockView::I32);
      break;
    case 41:
      v.DefineInteger(LCF_FIELD(MessageTransparent), 0, "message_transparent");
      break;
    case 42:
      // These defaults match the values Clear sets.
      v.DefineInteger(LCF_FIELD(MessagePosition), 2, "message_position");
      break;
    case 43:
      v.DefineByte(LCF_FIELD(MessageAutoMove), 1, "message_auto_move");
      break;
    case 44:
      v.DefineByte(LCF_FIELD(MessageEventsContinue), 0, "message_events_continue");
      break;
    case 51:
      v.DefineString(LCF_FIELD(FaceSetName), TOmit::IfEmpty, "face_set_name");
      break;
    case 52:
      v.DefineInteger(LCF_FIELD(FaceIndex), 0, "face_index");
      break;
    case 53:
      v.DefineInteger(LCF_FIELD(FaceRight), 0, "face_right");
      break;
    case 54:
      v.DefineByte(LCF_FIELD(FaceFlipped), 0, "face_flipped");
      break;
    case 55:
      v.DefineByte(LCF_FIELD(FaceAllowed), 0, "face_allowed");
      break;
    case 61:
      v.DefineByte(LCF_FIELD(MusicStopped), 0, "music_stopped");
      break;
    case 75:
      v.DefineRecord(LCF_FIELD(CurrentMusic), "current_music");
      break;
    case 76:
      v.DefineRecord(LCF_FIELD(MusicBeforeVehicle), "music_before_vehicle");
      break;
    case 77:
      v.DefineRecord(LCF_FIELD(MusicBeforeBattle), "music_before_battle");
      break;
    case 78:
      v.DefineRecord(LCF_FIELD(MemorizedMusic), "memorized_music");
      break;
    case 121:
      v.DefineByte(LCF_FIELD(TeleportAllowed), 1, "teleport_allowed");
      break;
    case 122:
      v.DefineByte(LCF_FIELD(EscapeAllowed), 1, "escape_allowed");
      break;
    case 123:
      v.DefineByte(LCF_FIELD(SaveAllowed), 1, "save_allowed");
      break;
    case 124:
      v.DefineByte(LCF_FIELD(MenuAllowed), 1, "menu_allowed");
      break;
    case 125:
      v.DefineString(LCF_FIELD(BattleBackground), TOmit::IfEmpty, "battle_background");
      break;
    case 131:
      v.DefineInteger(LCF_FIELD(SaveCount), 0, "save_count");
      break;
    case 132:
      v.DefineInteger(LCF_FIELD(LastSaveSlot), 1, "last_save_slot");
      break;
  }
}

// Swapping with an empty vector releases the blocks' memory, not just their contents. Override
// names are emptied explicitly after Clear, since an empty name is what marks a slot as having no
// override.
void TLcfgSystem::Clear() {
  Scene = SceneField;
  FrameCount = 0;
  SystemGraphicName.clear();
  WindowBackgroundMode = 0;
  FontKind = 0;
  SwitchCount = 0;
  std::vector<uint8_t>().swap(Switches);
  VariableCount = 0;
  std::vector<uint8_t>().swap(Variables);
  MessageTransparent = 0;
  MessagePosition = 2;
  MessageAutoMove = 1;
  MessageEventsContinue = 0;
  FaceSetName.clear();
  FaceIndex = 0;
  FaceRight = 0;
  FaceFlipped = 0;
  FaceAllowed = 0;
  MusicStopped = 0;
  for (TLcfMusic* m : {&CurrentMusic, &MusicBeforeVehicle, &MusicBeforeBattle, &MemorizedMusic}) m->Clear();
  for (TLcfMusic& m : SystemMusicOverride) {
    m.Clear();
    m.Name.clear();
  }
  for (TLcfSound& s : SystemSoundOverride) {
    s.Clear();
    s.Name.clear();
  }
  TransitionOverride.fill(kNoTransitionOverride);
  TeleportAllowed = EscapeAllowed = SaveAllowed = MenuAllowed = 1;
  BattleBackground.clear();
  SaveCount = 0;
  LastSaveSlot = 1;
  ApplySystemGraphic();
  ReserveSystemSounds();
  RefreshFace();
}

void TLcfgSystem::Loaded() {
  // Done first, so that Switch and Variable can index the blocks within their counts.
  FitBlock(SwitchCount, Switches, 1);
  FitBlock(VariableCount, Variables, 4);
  ApplySystemGraphic();
  // The reserved sounds follow the overrides just read.
  ReserveSystemSounds();
  // A face the game no longer carries (or a save read where the game is not, as tools read
  // it) must not make the whole save unreadable, as with pictures: it is not drawn, and a
  // warning says so.
  try {
    RefreshFace();
  } catch (const std::exception& e) {
    faceSheet_.ClearSheet();
    state::Warn("face \"" + FaceSetName + "\" of a saved game cannot be shown: " + e.what());
  }
}

// ---------------------------------------------------------------------------
// Switches and variables

uint8_t TLcfgSystem::Switch(int id) const {
  // IDs outside 1..SwitchCount read as 0; ID 1 is Switches[0].
  if (id < 1 || id > SwitchCount) return 0;
  return Switches[static_cast<size_t>(id - 1)];
}

void TLcfgSystem::SetSwitch(int id, uint8_t value) {
  // IDs above kMaxSwitchVariableId are ignored. Setting ID 50 with a count of 10 grows the block
  // to 50 zeroed entries before writing.
  if (id < 1 || id > kMaxSwitchVariableId) return;
  if (id > SwitchCount) {
    Switches.resize(static_cast<size_t>(id), 0);
    SwitchCount = id;
  }
  Switches[static_cast<size_t>(id - 1)] = value;
}

int32_t TLcfgSystem::Variable(int id) const {
  if (id < 1 || id > VariableCount) return 0;
  int32_t value;
  // memcpy reads the 4 bytes in host byte order without an unaligned, type-punned access.
  std::memcpy(&value, Variables.data() + static_cast<size_t>(id - 1) * 4, 4);
  return value;
}

void TLcfgSystem::SetVariable(int id, int32_t value) {
  if (id < 1 || id > kMaxSwitchVariableId) return;
  // Grows the block to id·4 zeroed bytes, like SetSwitch.
  if (id > VariableCount) {
    Variables.resize(static_cast<size_t>(id) * 4, 0);
    VariableCount = id;
  }
  std::memcpy(Variables.data() + static_cast<size_t>(id - 1) * 4, &value, 4);
}

// ---------------------------------------------------------------------------
// System graphic

std::string TLcfgSystem::ResolvedSystemGraphicName() const {
  // While the name is empty, all three Resolved readers take the database's values, and
  // WindowBackgroundMode and FontKind are ignored.
  return SystemGraphicName.empty() ? state::DataBaseSystem().SystemGraphic : SystemGraphicName;
}

int TLcfgSystem::ResolvedWindowBackgroundMode() const {
  return SystemGraphicName.empty() ? state::DataBaseSystem().WindowTiled : WindowBackgroundMode;
}

int TLcfgSystem::ResolvedFontKind() const {
  return SystemGraphicName.empty() ? state::DataBaseSystem().MessageFont : FontKind;
}

void TLcfgSystem::SetSystemGraphic(const std::string& name, int mode, int font) {
  const data::TLcfSystem& db = state::DataBaseSystem();
  // A setting identical to the database's clears the override, so the save then follows the
  // database.
  if (name == db.SystemGraphic && mode == db.WindowTiled && font == db.MessageFont) {
    SystemGraphicName.clear();
    WindowBackgroundMode = 0;
    FontKind = 0;
  } else {
    SystemGraphicName = name;
    WindowBackgroundMode = mode;
    FontKind = font;
  }
  ApplySystemGraphic();
}

void TLcfgSystem::ApplySystemGraphic() {
  // Sends the effective name, mode and font, whether they come from the override or the database.
  state::Links().SystemGraphicChanged(ResolvedSystemGraphicName(), ResolvedWindowBackgroundMode(), ResolvedFontKind());
}

// ---------------------------------------------------------------------------
// Overrides

const TLcfMusic& TLcfgSystem::SystemMusic(int slot) const {
  if (!ValidSlot(slot, kMusicSlots)) return OffMusic();
  const TLcfMusic& own = SystemMusicOverride[static_cast<size_t>(slot - 1)];
  // An empty override name falls back to the database's music for that slot.
  return own.Name.empty() ? state::DataBaseSystem().Music[static_cast<size_t>(slot - 1)] : own;
}

const TLcfSound& TLcfgSystem::SystemSound(int slot) const {
  if (!ValidSlot(slot, kSoundSlots)) return OffSound();
  const TLcfSound& own = SystemSoundOverride[static_cast<size_t>(slot - 1)];
  return own.Name.empty() ? state::DataBaseSystem().Sound[static_cast<size_t>(slot - 1)] : own;
}

int TLcfgSystem::Transition(int slot) const {
  if (!ValidSlot(slot, kTransitionSlots)) return 20;  // no transition
  uint8_t own = TransitionOverride[static_cast<size_t>(slot - 1)];
  return own != kNoTransitionOverride ? own : state::DataBaseSystem().Transition[static_cast<size_t>(slot - 1)];
}

void TLcfgSystem::SetSystemMusic(int slot, const TLcfMusic& music) {
  if (!ValidSlot(slot, kMusicSlots)) return;
  TLcfMusic& own = SystemMusicOverride[static_cast<size_t>(slot - 1)];
  // When the music equals the database's, only the name is cleared. The other fields stay as they
  // were and are unused while the name is empty.
  if (music.Equals(state::DataBaseSystem().Music[static_cast<size_t>(slot - 1)])) {
    own.Name.clear();
  } else {
    CopyMusic(own, music);
  }
}

void TLcfgSystem::SetSystemSound(int slot, const TLcfSound& sound) {
  if (!ValidSlot(slot, kSoundSlots)) return;
  // Slots 1-4 are kept reserved with the audio system. The effective sound is cancelled before the
  // change and the new effective one reserved after, so the reservation follows whichever sound
  // now applies.
  const bool reserved = slot <= 4;
  if (reserved) {
    const TLcfSound& before = SystemSound(slot);
    if (!before.IsOff()) state::Audio().CancelSound(state::SoundPath(before.Name));
  }
  TLcfSound& own = SystemSoundOverride[static_cast<size_t>(slot - 1)];
  if (sound.Equals(state::DataBaseSystem().Sound[static_cast<size_t>(slot - 1)])) {
    own.Name.clear();
  } else {
    CopySound(own, sound);
  }
  if (reserved) {
    const TLcfSound& after = SystemSound(slot);
    if (!after.IsOff()) state::Audio().ReserveSound(state::SoundPath(after.Name));
  }
}

void TLcfgSystem::SetTransition(int slot, int value) {
  if (!ValidSlot(slot, kTransitionSlots)) return;
  const int db = state::DataBaseSystem().Transition[static_cast<size_t>(slot - 1)];
  // A value equal to the database's is stored as kNoTransitionOverride; other values are cast to 8
  // bits.
  TransitionOverride[static_cast<size_t>(slot - 1)] = value == db ? kNoTransitionOverride : static_cast<uint8_t>(value);
}

// ---------------------------------------------------------------------------
// Music and sound

void TLcfgSystem::PlayMusic(const TLcfMusic& music, TMusicForce force) {
  state::TStateAudio& audio = state::Audio();
  // Copied first: the argument may be CurrentMusic itself.
  TLcfMusic next;
  CopyMusic(next, music);
  // The track restarts only when forced, after a stop or fade-out, or when the name differs. The
  // same name with another volume keeps playing, and only volume, tempo and balance change.
  if (force == TMusicForce::Yes || MusicStopped || next.Name != CurrentMusic.Name) {
    if (next.IsOff()) {
      audio.StopMusic();
    } else {
      audio.PlayMusic(state::MusicPath(next.Name));
      audio.FadeInMusic(next.FadeIn);
    }
  }
  audio.SetMusicVolume(next.Volume);
  audio.SetMusicSpeed(next.Tempo);
  audio.SetMusicPanpot(next.Balance);
  CopyMusic(CurrentMusic, next);
  MusicStopped = 0;
  audio.ResetTiming();
}

// Does nothing when music is already stopped. Setting MusicStopped makes the next PlayMusic
// restart even the same track.
void TLcfgSystem::FadeOutMusic(int milliseconds) {
  if (MusicStopped) return;
  state::Audio().FadeOutMusic(milliseconds);
  MusicStopped = 1;
}

void TLcfgSystem::StopMusic() {
  state::Audio().StopMusic();
  MusicStopped = 1;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound) {
  // A sound that is off plays nothing.
  if (sound.IsOff()) return;
  state::Audio().PlaySound(state::SoundPath(sound.Name), sound.Volume, sound.Tempo, sound.Balance);
}

void TLcfgSystem::ReserveSystemSounds() {
  // "(OFF)" names no file; there is nothing to keep ready for it.
  for (int slot = 1; slot <= 4; ++slot) {
    const TLcfSound& sound = SystemSound(slot);
    if (!sound.IsOff()) state::Audio().ReserveSound(state::SoundPath(sound.Name));
  }
}

// May throw for a face set that cannot be loaded; Loaded catches this, while Clear does not.
void TLcfgSystem::RefreshFace() { state::LoadFaceCell(faceSheet_, FaceSetName, FaceIndex, FaceFlipped != 0); }
