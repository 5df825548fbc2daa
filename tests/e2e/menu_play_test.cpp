// The menu played through the storyrun program on the demo, headless, with
// scripted keys: the state it leaves behind and golden pictures of its screens.
// The demo's supplies event gives the hero potions, an antidote, a tent, a
// return wing and two swords, teaches heal and teleport, and leaves the hero
// at 28 of 40 HP and poisoned.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/database.h"
#include "state/actor.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "support/golden.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ExpectGoldenShot;
using testsupport::TempDir;
using testsupport::WriteFile;

// The demo's items and skills.
constexpr int kPotion = 1, kAntidote = 2, kReturnWing = 4, kBronzeSword = 5, kIronSword = 6, kOakShield = 7;
constexpr int kPoison = 2;
constexpr int kField = 1, kVillage = 2;

// New game in test play, the opening closed, the hero's name kept (up and
// left to the end command), the menu opened at frame 400. The tests' own keys
// and frames count as if the menu had opened at frame 300.
const std::string kToMenu =
    "100 tap Decision\n240 tap Decision\n300 tap Up\n310 tap Left\n320 tap Decision\n400 tap Cancel\n";
constexpr int kNaming = 100;

/// The key script with every frame moved on by the naming's frames.
std::string AfterNaming(const std::string& keys) {
  std::istringstream in(keys);
  std::string out, line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    out += std::to_string(std::stoi(line.substr(0, space)) + kNaming) + line.substr(space) + "\n";
  }
  return out;
}

struct MenuRun {
  int code = -1;
  TempDir out;
  TLcfgSaveData saved;
  fs::path shot(int frame) const { return out.path() / ("f" + std::to_string(frame) + ".png"); }

  MenuRun(const std::string& keys, int frames, const std::vector<int>& shots) {
    const fs::path game = out.path() / "game";
    fs::copy(testsupport::BinaryDir() / "games" / "demo", game, fs::copy_options::recursive);
    WriteFile(out.path() / "keys.txt", kToMenu + AfterNaming(keys));
    const fs::path state = out.path() / "state.lsd";
    std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 7 --game " +
                          game.string() + " --input " + (out.path() / "keys.txt").string() + " --frames " +
                          std::to_string(frames + kNaming) + " --save-state " + state.string();
    for (int f : shots) command += " --screenshot " + std::to_string(f + kNaming) + ":" + shot(f).string();
    command += " TestPlay >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!fs::exists(state)) return;
    // Loading holds HP and SP to the maxima of the game's own database.
    data::TLcfDataBase db;
    db.LoadFromFile((game / "StoryRun.ldb").string());
    data::TLcfDataBase* const before = data::DataGlobals().DataBase;
    data::DataGlobals().DataBase = &db;
    saved.LoadFromFile(state.string());
    data::DataGlobals().DataBase = before;
  }

  TLcfgPlayerItem& hero() {
    auto* actors = dynamic_cast<TLcfgPlayer*>(saved.ListAt(TLcfgSaveData::ChunkActors));
    if (!actors) throw std::runtime_error("no actors saved");
    return actors->ItemById(1);
  }
  TLcfgParty& party() { return *dynamic_cast<TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty)); }
};

TEST(MenuPlay, APotionAndAnAntidoteHealTheHeroAndAreUsedUp) {
  // Items; the potion on the hero; back; the antidote; back to the field.
  MenuRun run(
      "340 tap Decision\n380 tap Decision\n420 tap Decision\n460 tap Cancel\n500 tap Right\n520 tap Decision\n"
      "560 tap Decision\n600 tap Cancel\n640 tap Cancel\n680 tap Cancel\n",
      760, {335, 375, 440});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.saved.System.Scene, SceneField);
  EXPECT_EQ(run.hero().Hp, 48);
  EXPECT_FALSE(run.hero().HasState(kPoison));
  EXPECT_EQ(run.saved.PartyInfo.HeldCount(kPotion), 2);
  EXPECT_EQ(run.saved.PartyInfo.HeldCount(kAntidote), 0);
  ExpectGoldenShot(run.shot(335), "menu_main");
  ExpectGoldenShot(run.shot(375), "menu_items");
  ExpectGoldenShot(run.shot(440), "menu_item_target");
}

TEST(MenuPlay, HealThenTeleportToTheField) {
  // Skill, the hero, heal on the hero; back to the list, teleport to the first place.
  MenuRun run(
      "340 tap Down\n360 tap Decision\n400 tap Decision\n440 tap Decision\n480 tap Decision\n520 tap Cancel\n"
      "560 tap Right\n580 tap Decision\n620 tap Decision\n",
      720, {435, 615});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.saved.System.Scene, SceneField);
  EXPECT_EQ(run.hero().Hp, 48);
  EXPECT_EQ(run.hero().Sp, 8 - 3 - 5);
  EXPECT_EQ(run.party().MapId, kField);
  EXPECT_EQ(run.party().X, 23);
  EXPECT_EQ(run.party().Y, 21);
  ExpectGoldenShot(run.shot(435), "menu_skills");
  ExpectGoldenShot(run.shot(615), "menu_teleport");
}

TEST(MenuPlay, TheTwoHandedSwordIsPreviewedThenEquippedAndTheShieldComesOff) {
  // Equipment, the hero, the weapon slot; the great sword previewed, then equipped.
  MenuRun run(
      "340 tap Down\n350 tap Down\n370 tap Decision\n400 tap Decision\n440 tap Decision\n480 tap Decision\n"
      "520 tap Cancel\n560 tap Cancel\n",
      640, {435, 470, 510});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.saved.System.Scene, SceneField);
  EXPECT_EQ(run.hero().EquipmentAt(0), kIronSword);
  EXPECT_EQ(run.hero().EquipmentAt(1), 0);
  EXPECT_EQ(run.saved.PartyInfo.HeldCount(kIronSword), 0);
  EXPECT_EQ(run.saved.PartyInfo.HeldCount(kBronzeSword), 1);
  EXPECT_EQ(run.saved.PartyInfo.HeldCount(kOakShield), 1);
  ExpectGoldenShot(run.shot(435), "menu_equipment");
  ExpectGoldenShot(run.shot(470), "menu_equipment_preview");
  ExpectGoldenShot(run.shot(510), "menu_equipment_after");
}

TEST(MenuPlay, TheReturnWingTakesThePartyToTheGateThenTheMenuOpensTheSaveScreen) {
  // Items, the wing (no target to choose); the menu again, up twice to save.
  MenuRun run(
      "340 tap Decision\n380 tap Down\n400 tap Right\n420 tap Decision\n520 tap Cancel\n560 tap Up\n570 tap Up\n"
      "590 tap Decision\n",
      680, {});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.saved.System.Scene, SceneSaveLoad);
  EXPECT_EQ(run.saved.PartyInfo.HeldCount(kReturnWing), 0);
  EXPECT_EQ(run.party().MapId, kVillage);
  EXPECT_EQ(run.party().X, 15);
  EXPECT_EQ(run.party().Y, 22);
}

TEST(MenuPlay, EndingTheGameReturnsToTheTitleAndNoKeepsTheMenu) {
  // End game: no, then end game: yes.
  MenuRun run("340 tap Up\n360 tap Decision\n400 tap Down\n410 tap Decision\n450 tap Decision\n490 tap Decision\n", 620,
              {395});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.saved.System.Scene, SceneTitle);
  ExpectGoldenShot(run.shot(395), "menu_end_game");
}

}  // namespace
