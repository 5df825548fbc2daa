// The one place the game state is reached, and the links from the game
// state to the parts of the game that sit beside or above it (actors, the
// database's item rules, the map, the field scene, the sound module).
//
// The links are small virtual classes. What the game state can answer
// itself (its actors, the database's items) the base answers; everything
// the parts above must do is pure, so the game's links (scenes::TGameLinks)
// cannot leave one out. Tests derive their doubles from one base in
// tests/state that answers all of them once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TLcfgSaveData;
class TLcfgSystem;
class TLcfgPartyInfo;
class TLcfgUnitItem;
class TLcfgMonster;

namespace state {

/// A face: a face-set image name and a cell 0-15 in it.
struct TFace {
  std::string Name;
  int Index = 0;
};

/// What the party needs to know of the database's items and skills to say
/// whether an item may be used now (the menu and the battle ask).
struct TItemUseFacts {
  int Kind = 0;              ///< 0 ordinary ... 6 medicine, 7 skill book, 8 seed, 9 special (uses a skill), 10 switch
  int Uses = 1;              ///< uses before a piece is used up; 0 = never used up
  bool FieldOnly = false;    ///< medicine usable only on the field
  bool SwitchInMenu = true;  ///< switch item usable from the menu
  bool SwitchInBattle = false;  ///< switch item usable in battle
  // Kind 9: the skill it uses.
  int SkillKind = 0;                 ///< 0 normal, 1 teleport, 2 escape, 3 switch
  bool SkillSwitchInMenu = true;     ///< a switch skill usable from the menu
  bool SkillSwitchInBattle = false;  ///< a switch skill usable in battle
  bool SkillOnAllies = false;        ///< scope is the user, one ally or all allies
  bool SkillHasEffect = false;       ///< carries at least one state, or affects HP or SP
};

/// The answers the game state needs from parts built on top of it. The
/// owner of the real objects derives and installs itself as State().Links.
class TStateLinks {
 public:
  virtual ~TStateLinks() = default;

  // Actors (their states in the game). These are the game's real answers:
  // with save data the base reads its actors (state/actor.h); without one
  // there are no actors to ask. Tests override them with made-up actors.
  virtual bool ActorExists(int actorId) const;
  virtual std::string ActorName(int actorId) const;
  virtual int ActorLevel(int actorId) const;
  virtual int ActorExp(int actorId) const;
  virtual int ActorHp(int actorId) const;
  virtual int ActorMaxHp(int actorId) const;
  virtual int ActorSp(int actorId) const;
  virtual int ActorMaxSp(int actorId) const;
  virtual int ActorAttack(int actorId) const;
  virtual int ActorDefense(int actorId) const;
  virtual int ActorSpirit(int actorId) const;
  virtual int ActorAgility(int actorId) const;
  /// Item ID in slot 0-4 (weapon, shield, armour, helmet, accessory), 0 when empty.
  virtual int ActorEquipment(int actorId, int slot) const;
  virtual TFace ActorFace(int actorId) const;
  virtual bool ActorHasSkill(int actorId, int skillId) const;
  /// The state is in force.
  virtual bool ActorHasState(int actorId, int stateId) const;
  /// Not restricted by a state and not attacking at random.
  virtual bool ActorChoosesFreely(int actorId) const;
  virtual bool ActorIsAutoBattle(int actorId) const;
  /// The actor may use the item (its actor set) and no state stops it from acting.
  virtual bool ActorMayUseItem(int actorId, int itemId) const;
  /// Present and with hit points left.
  virtual bool ActorCanAct(int actorId) const;
  /// Every state removed, hit points and skill points to their maximum.
  virtual void ActorFullRecover(int actorId);

  /// A line for the message pool (level-up announcements); an empty line
  /// ends the group the message window shows together.
  virtual void AddMessageLine(const std::string& line) = 0;

  // Items: nullopt for an item the database does not hold. The base
  // answers from the database, which is the game's real answer.
  virtual std::optional<TItemUseFacts> ItemFacts(int itemId) const;

  // The party on the map and the teleport list.
  virtual int TeleportChoices() const = 0;
  virtual bool EscapePointSet() const = 0;
  virtual bool PartyFlying() const = 0;
  /// The party's sprite on the map follows the first member.
  virtual void PartyLeaderChanged() = 0;
  /// Every map event chooses its page again (a timer second passed).
  virtual void RefreshMapEvents() = 0;
  /// A new game: the field scene teleports the party to its start at once.
  virtual void StartTeleport(int map, int x, int y) = 0;
  /// After a save was read: the panorama and the map events' pages follow it.
  virtual void RebindAfterLoad() = 0;
  /// The system graphic object takes the resolved name, background mode and font.
  virtual void SystemGraphicChanged(const std::string& name, int mode, int font) = 0;
};

/// The sound module calls of the game state, so tests can listen to them.
/// The default forwards to the sound module.
class TStateAudio {
 public:
  virtual ~TStateAudio() = default;
  virtual void PlayMusic(const std::string& path);
  virtual void FadeInMusic(int milliseconds);
  virtual void FadeOutMusic(int milliseconds);
  virtual void StopMusic();
  virtual void SetMusicVolume(int volume);
  virtual void SetMusicSpeed(int tempo);
  virtual void SetMusicPanpot(int balance);
  virtual void PlaySound(const std::string& path, int volume, int tempo, int balance);
  /// Every sound effect that plays stops.
  virtual void StopSound();
  virtual void ReserveSound(const std::string& path);
  virtual void CancelSound(const std::string& path);
  /// The display forgets the time spent starting music.
  virtual void ResetTiming();
  /// Music sounds now.
  virtual bool MusicPlaying();
  /// The music has reached its end at least once.
  virtual bool MusicLooping();
  /// The music's position in the ticks of its MIDI file; 0 for wave music.
  virtual int MidiTick();
};

/// Sound calls that do nothing: benchmarks, fuzzing and tools run the game
/// state without the sound module or a display.
class TSilentAudio final : public TStateAudio {
 public:
  void PlayMusic(const std::string&) override {}
  void FadeInMusic(int) override {}
  void FadeOutMusic(int) override {}
  void StopMusic() override {}
  void SetMusicVolume(int) override {}
  void SetMusicSpeed(int) override {}
  void SetMusicPanpot(int) override {}
  void PlaySound(const std::string&, int, int, int) override {}
  void StopSound() override {}
  void ReserveSound(const std::string&) override {}
  void CancelSound(const std::string&) override {}
  void ResetTiming() override {}
  bool MusicPlaying() override { return false; }
  bool MusicLooping() override { return false; }
  int MidiTick() override { return 0; }
};

struct TStateGlobals {
  TLcfgSaveData* SaveData = nullptr;
  TStateLinks* Links = nullptr;  ///< nullptr: nothing above the game state (tools)
  TStateAudio* Audio = nullptr;  ///< nullptr: the sound module
  /// The enemies of the battle in troop order (the battle sets them; empty
  /// outside one).
  std::vector<TLcfgUnitItem*> Enemies;
  /// The battle's enemy list, which keeps Enemies in step with it; nullptr:
  /// a standing empty list (state::Monsters()).
  TLcfgMonster* Monsters = nullptr;
  /// Local date and time as a day count since 30 December 1899 (the time of
  /// day as the fraction); empty: the clock of the machine.
  std::function<double()> Now;
  /// Where warning lines go; empty: the standard error stream.
  std::function<void(const std::string&)> Warning;
};

TStateGlobals& State();
/// The game system state of the current save data.
TLcfgSystem& GameSystem();
/// The party members, inventory, gold and counters of the current save data.
TLcfgPartyInfo& PartyInfo();
TStateLinks& Links();
TStateAudio& Audio();
/// Now as a day count (see TStateGlobals::Now).
double DayCountNow();
/// Writes one warning line ("warning: " and the text).
void Warn(const std::string& text);

}  // namespace state
