// A fresh game-state world for tests: a database, the save data with every
// game-state object, links with answers a test can set, and a recorder in
// place of the sound module. Everything is taken down afterwards.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "gfx/image.h"
#include "shell/globals.h"
#include "state/save_data.h"
#include "support/test_paths.h"

namespace testsupport {

/// Writes down every sound-module call as one line.
class TAudioLog : public state::TStateAudio {
 public:
  void PlayMusic(const std::string& path) override { calls.push_back("play " + path); }
  void FadeInMusic(int ms) override { calls.push_back("fadein " + std::to_string(ms)); }
  void FadeOutMusic(int ms) override { calls.push_back("fadeout " + std::to_string(ms)); }
  void StopMusic() override { calls.push_back("stop"); }
  void SetMusicVolume(int v) override { calls.push_back("volume " + std::to_string(v)); }
  void SetMusicSpeed(int t) override { calls.push_back("tempo " + std::to_string(t)); }
  void SetMusicPanpot(int b) override { calls.push_back("balance " + std::to_string(b)); }
  void PlaySound(const std::string& path, int v, int t, int b) override {
    calls.push_back("sound " + path + " " + std::to_string(v) + " " + std::to_string(t) + " " + std::to_string(b));
  }
  void StopSound() override { calls.push_back("stop-sound"); }
  void ReserveSound(const std::string& path) override { calls.push_back("reserve " + path); }
  void CancelSound(const std::string& path) override { calls.push_back("cancel " + path); }
  void ResetTiming() override { calls.push_back("reset-timing"); }
  bool MusicPlaying() override { return musicPlaying; }
  bool MusicLooping() override { return musicLooping; }
  std::vector<std::string> calls;
  bool musicPlaying = false, musicLooping = false;
};

/// An actor as the links report it.
struct TFakeActor {
  std::string Name;
  int Level = 1, Hp = 0, MaxHp = 0, Sp = 0, MaxSp = 0, Agility = 1;
  int Equipment[5] = {0, 0, 0, 0, 0};
  state::TFace Face;
  bool ChoosesFreely = true, AutoBattle = false, MayUseItems = true;
};

/// The game state's links for tests: everything the parts above the game
/// state do is written down or answered from a field a test sets; the
/// actors and items are the game state's own answers. Every double of the
/// links derives from this one.
class TStateLinksLog : public state::TStateLinks {
 public:
  void AddMessageLine(const std::string& line) override { lines.push_back(line); }
  int TeleportChoices() const override { return teleportChoices; }
  bool EscapePointSet() const override { return escapePoint; }
  bool PartyFlying() const override { return flying; }
  void PartyLeaderChanged() override { ++leaderChanges; }
  void RefreshMapEvents() override { ++eventRefreshes; }
  void StartTeleport(int map, int x, int y) override { teleports.push_back({map, x, y}); }
  void RebindAfterLoad() override { ++rebinds; }
  void SystemGraphicChanged(const std::string& name, int mode, int font) override {
    graphics.push_back(name + "/" + std::to_string(mode) + "/" + std::to_string(font));
  }

  std::vector<std::string> lines;  ///< the message pool's lines
  int teleportChoices = 0;
  bool escapePoint = false, flying = false;
  int leaderChanges = 0, eventRefreshes = 0, rebinds = 0;
  std::vector<std::vector<int>> teleports;
  std::vector<std::string> graphics;
};

/// Made-up actors and items in place of the game state's own.
class TFakeLinks : public TStateLinksLog {
 public:
  bool ActorExists(int id) const override { return actors.count(id) != 0; }
  std::string ActorName(int id) const override { return Actor(id).Name; }
  int ActorLevel(int id) const override { return Actor(id).Level; }
  int ActorHp(int id) const override { return Actor(id).Hp; }
  int ActorMaxHp(int id) const override { return Actor(id).MaxHp; }
  int ActorSp(int id) const override { return Actor(id).Sp; }
  int ActorMaxSp(int id) const override { return Actor(id).MaxSp; }
  int ActorAgility(int id) const override { return Actor(id).Agility; }
  int ActorEquipment(int id, int slot) const override { return slot >= 0 && slot < 5 ? Actor(id).Equipment[slot] : 0; }
  state::TFace ActorFace(int id) const override { return Actor(id).Face; }
  bool ActorHasSkill(int id, int skill) const override { return Has(skills, id, skill); }
  bool ActorHasState(int id, int state) const override { return Has(states, id, state); }
  bool ActorChoosesFreely(int id) const override { return Actor(id).ChoosesFreely; }
  bool ActorIsAutoBattle(int id) const override { return Actor(id).AutoBattle; }
  bool ActorMayUseItem(int id, int) const override { return Actor(id).MayUseItems; }
  bool ActorCanAct(int id) const override { return Actor(id).Hp > 0; }
  void ActorFullRecover(int id) override {
    if (auto it = actors.find(id); it != actors.end())
      it->second.Hp = it->second.MaxHp, it->second.Sp = it->second.MaxSp;
  }
  std::optional<state::TItemUseFacts> ItemFacts(int id) const override {
    auto it = items.find(id);
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  /// The actor's list in `lists` holds `id`.
  static bool Has(const std::map<int, std::vector<int>>& lists, int actor, int id) {
    auto it = lists.find(actor);
    return it != lists.end() && std::find(it->second.begin(), it->second.end(), id) != it->second.end();
  }
  const TFakeActor& Actor(int id) const {
    static const TFakeActor none;
    auto it = actors.find(id);
    return it == actors.end() ? none : it->second;
  }

  std::map<int, TFakeActor> actors;
  std::map<int, std::vector<int>> skills, states;  ///< by actor
  std::map<int, state::TItemUseFacts> items;
};

/// A face set of 4 × 2 cells; each cell's left half holds 2 × cell + 1, its
/// right half 2 × cell + 2.
inline void WriteFaceSet(const std::filesystem::path& file) {
  gfx::TLumenBitmap bmp;
  bmp.Reset(8, 192, 96, "test");
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 192; ++x)
      bmp.Row(y)[x] = static_cast<uint8_t>(2 * ((y / 48) * 4 + x / 48) + 1 + (x % 48 >= 24));
  std::vector<uint8_t> png = gfx::EncodePng(bmp);
  WriteFile(file, std::string(png.begin(), png.end()));
}

struct StateWorld {
  TempDir game;  ///< the game folder, with face sets "Hero", "Faces1", "Faces2", "F1", "F2"
  data::TLcfDataBase database;
  TFakeLinks links;
  TAudioLog audio;
  std::unique_ptr<TLcfgSaveData> save;

  StateWorld() {
    shell::ResetShellGlobals();
    for (const char* name : {"Hero", "Faces1", "Faces2", "F1", "F2"})
      WriteFaceSet(game.path() / "FaceSet" / (std::string(name) + ".png"));
    shell::Shell().GameFolder = game.str();
    shell::Shell().GameFolderName = "MyGame";
    data::DataGlobals() = {};
    data::DataGlobals().DataBase = &database;
    auto& g = state::State();
    g = {};
    g.Links = &links;
    g.Audio = &audio;
    g.Now = [] { return 46000.5; };
    // The database's initial party is actor 1, who exists.
    links.actors[1].Name = "Alex";
    save = std::make_unique<TLcfgSaveData>();
    g.SaveData = save.get();
  }
  ~StateWorld() {
    state::State() = {};
    data::DataGlobals() = {};
    shell::ResetShellGlobals();
  }
  TLcfgSystem& system() { return save->System; }
  TLcfgPartyInfo& party() { return save->PartyInfo; }
};

}  // namespace testsupport
