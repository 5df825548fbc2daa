// What the running program does where the game state and the interpreter
// hand over to the parts above them, played by the storyrun program headless:
// a damage floor flashes the screen red while hit points fall, music played
// again goes on instead of restarting, the music's loop and position reach
// scripts, F10 ends a waiting script in test play, and a battle page reads
// the enemies' statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_test_media.h"
#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "gfx/image.h"
#include "scenes/battle_database.h"
#include "state/actor.h"
#include "state/save_data.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using data::TLcfEventScriptLine;
using testsupport::Line;
using testsupport::TempDir;
using testsupport::Write;
using testsupport::WriteFile;

constexpr int kFloor = 5001;  ///< the lower chip of the floor, terrain 2

TLcfEventScriptLine Text(int code, std::vector<int32_t> params, const std::string& text) {
  return {code, 0, text, std::move(params)};
}
/// Play music `name` with no fade-in at volume 100, tempo 100, balance 50.
TLcfEventScriptLine PlayMusic(const std::string& name) { return Text(11510, {0, 100, 100, 50}, name); }
/// Wait tenths of a second.
TLcfEventScriptLine Wait(int tenths) { return Line(11410, {tenths}); }
/// variable[id] := operand kind `kind` with values a, b.
TLcfEventScriptLine ReadInto(int id, int kind, int a, int b) { return Line(10220, {0, id, 0, 0, kind, a, b}); }
/// If the music has played through: variable[id] := 1.
std::vector<TLcfEventScriptLine> IfLooped(int id) {
  return {Line(12010, {9}), {10220, 1, "", {0, id, 0, 0, 0, 1}}, {10, 1, "", {}}, {22011, 0, "", {}}};
}

/// The fixture game: Alex and Bea in the party (no sprites), a map of grey
/// floor whose terrain hurts by `damage`, and an opening event that runs
/// `lines` once by itself. Music "Tune" (a rising wave of a second), "Short"
/// (a tenth of a second) and "Song" (one MIDI note).
void WriteGame(const fs::path& folder, std::vector<TLcfEventScriptLine> lines, int damage = 0) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Links\nFullPackageFlag=1\n");
  WriteFile(folder / "Music" / "Tune.wav", soundtest::RampWave(44100));
  WriteFile(folder / "Music" / "Short.wav", soundtest::ConstantWave(4410, 6000));
  WriteFile(folder / "Music" / "Song.mid", soundtest::OneNoteSong(480 * 8));
  gfx::TLumenBitmap grey;
  grey.Reset(8, 480, 256, "grey");
  grey.Palette()[1] = {128, 128, 128};
  for (int y = 0; y < 256; ++y) std::fill_n(grey.Row(y), 480, uint8_t{1});
  const std::vector<uint8_t> png = gfx::EncodePng(grey);
  WriteFile(folder / "ChipSet" / "Grey.png", std::string(png.begin(), png.end()));

  data::TLcfDataBase db;
  testsupport::BuildActorDatabase(db);
  testsupport::BuildBattleDatabase(db);
  for (int id : {testsupport::db::kAlex, testsupport::db::kBea, testsupport::db::kCid}) {
    db.Player.Lookup(id).FaceName.clear();
    db.Player.Lookup(id).SpriteName.clear();
  }
  for (int id : {testsupport::db::kAlex, testsupport::db::kBea})
    db.System.BattleTestParty.Obtain(id).ActorID = id;  // the battle test's party
  testsupport::OpenGroundChips(db);
  auto& chips = db.ChipSet.Lookup(1);
  chips.PictureName = "Grey";
  chips.Lower[static_cast<size_t>(data::TileTableIndex(kFloor))] = 0x0F;
  chips.Terrain[static_cast<size_t>(data::TileTableIndex(kFloor))] = 2;
  db.Ground.Obtain(1);
  db.Ground.Obtain(2).Damage = damage;
  Write(folder / "StoryRun.ldb", db);

  testsupport::WriteOneMapTree(folder / "StoryRun.lmt");

  data::TLcfMap map;
  testsupport::OpenGroundMap(map);
  for (auto& c : map.Lower().Cells()) c = kFloor;
  if (!lines.empty()) {
    auto& opening = map.Events().Obtain(1);
    opening.X = 2;
    opening.Y = 2;
    auto& autorun = opening.Pages().Obtain(1);
    autorun.Trigger = 3;
    lines.push_back(Line(10210, {0, 1, 1, 0}));
    autorun.Script() = testsupport::Script(std::move(lines));
    auto& done = opening.Pages().Obtain(2);
    done.Condition().Flags = data::TLcfEventCondition::kSwitchA;
    done.Condition().SwitchA = 1;
  }
  map.SaveToFile((folder / "Map0001.lmu").string());
}

struct Played {
  int code = -1;
  TempDir out;
  TLcfgSaveData state;
  std::string sound;
  fs::path shot(int frame) const { return out.path() / ("f" + std::to_string(frame) + ".png"); }
  fs::path game() const { return out.path() / "game"; }

  int start = 100;  ///< the frame whose decision key starts a new game on the title

  /// Runs the written game from its title (a decision at `start` starts a
  /// new game), then `keys`; `words` are the program's own (TestPlay, ...).
  void Run(const std::string& keys, int frames, const std::string& words, const std::vector<int>& shots = {}) {
    WriteFile(out.path() / "keys.txt", std::to_string(start) + " tap Decision\n" + keys);
    const fs::path saved = out.path() / "state.lsd", wave = out.path() / "sound.wav";
    std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 3 --game " +
                          game().string() + " --input " + (out.path() / "keys.txt").string() + " --frames " +
                          std::to_string(frames) + " --save-state " + saved.string() + " --audio-out " + wave.string();
    for (int f : shots) command += " --screenshot " + std::to_string(f) + ":" + shot(f).string();
    command += " " + words + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!fs::exists(saved)) return;
    // Loading holds HP and SP to the maxima of the game's own database.
    data::TLcfDataBase db;
    db.LoadFromFile((game() / "StoryRun.ldb").string());
    data::TLcfDataBase* const before = data::DataGlobals().DataBase;
    data::DataGlobals().DataBase = &db;
    state.LoadFromFile(saved.string());
    data::DataGlobals().DataBase = before;
    sound = testsupport::ReadFile(wave);
  }

  int var(int id) const { return state.System.Variable(id); }
  int hp(int actorId) {
    auto* actors = dynamic_cast<TLcfgPlayer*>(state.ListAt(TLcfgSaveData::ChunkActors));
    return actors ? actors->ItemById(actorId).Hp : -1;
  }
};

/// Red above blue of the screenshot's pixel at (x, y).
int Redness(const fs::path& shot, int x, int y) {
  gfx::TLumenBitmap picture;
  gfx::LoadImageFile(picture, shot.string());
  const uint8_t* pixel = picture.Row(y) + static_cast<size_t>(x) * static_cast<size_t>(picture.BytesPerPixel());
  return int{pixel[2]} - int{pixel[0]};  // blue, green, red
}

TEST(LinksPlay, ADamageFloorFlashesTheScreenRedAndHurtsOnEveryStep) {
  // Two steps to the right over the floor, with a picture every other frame.
  std::vector<int> shots;
  for (int f = 200; f <= 240; f += 2) shots.push_back(f);
  const std::string keys = "200 down Right\n220 up Right\n";
  Played plain, hurting;
  WriteGame(plain.game(), {}, 0);
  WriteGame(hurting.game(), {}, 5);
  plain.Run(keys, 260, "TestPlay", shots);
  hurting.Run(keys, 260, "TestPlay", shots);
  ASSERT_EQ(plain.code, 0);
  ASSERT_EQ(hurting.code, 0);

  // Alex loses 5 on each step; Bea's ring keeps the floor from hurting her.
  const int alex = testsupport::db::kAlex, bea = testsupport::db::kBea;
  ASSERT_GT(plain.hp(alex), 10);
  const int lost = plain.hp(alex) - hurting.hp(alex);
  EXPECT_GT(lost, 0) << "the party took at least one step";
  EXPECT_EQ(lost % 5, 0);
  EXPECT_EQ(hurting.hp(bea), plain.hp(bea));
  // A corner of grey floor far from the party: it never changes on the
  // plain floor and turns red while the damage flash fades.
  int reddest = -1000;
  for (int f : shots) {
    const int before = Redness(plain.shot(f), 20, 220);
    EXPECT_EQ(before, Redness(plain.shot(200), 20, 220)) << "frame " << f;
    reddest = std::max(reddest, Redness(hurting.shot(f), 20, 220) - before);
  }
  EXPECT_GE(reddest, 40) << "the floor's flash (red 31, green 10, blue 6 at strength 20) shows";
}

TEST(LinksPlay, MusicPlayedAgainGoesOnWhereItIs) {
  // A rising wave: started again, the recording would fall back to its start.
  Played once, twice, other;
  WriteGame(once.game(), {PlayMusic("Tune"), Wait(4), Wait(10)});
  WriteGame(twice.game(), {PlayMusic("Tune"), Wait(4), PlayMusic("Tune"), Wait(10)});
  WriteGame(other.game(), {PlayMusic("Tune"), Wait(4), PlayMusic("Short"), PlayMusic("Tune"), Wait(10)});
  for (Played* run : {&once, &twice, &other}) {
    run->Run("", 420, "TestPlay");
    ASSERT_EQ(run->code, 0);
    ASSERT_EQ(run->state.System.Switch(1), 1) << "the script ran to its end";
  }
  ASSERT_GT(once.sound.size(), 44u);
  // Compared whole (a differing recording is too long to print).
  EXPECT_TRUE(twice.sound == once.sound) << "the same piece played again goes on untouched";
  EXPECT_FALSE(other.sound == once.sound) << "another piece in between starts the tune again";
}

TEST(LinksPlay, TheMusicsLoopAndPositionReachScripts) {
  Played run;
  std::vector<TLcfEventScriptLine> lines = {PlayMusic("Short")};
  for (auto& l : IfLooped(1)) lines.push_back(l);  // at once: not yet through
  lines.push_back(Wait(5));
  for (auto& l : IfLooped(2)) lines.push_back(l);  // half a second of a tenth-second piece
  lines.push_back(PlayMusic("Song"));
  lines.push_back(ReadInto(3, 7, 8, 0));  // at once: the start
  lines.push_back(Wait(5));
  lines.push_back(ReadInto(4, 7, 8, 0));  // half a second at 120 beats a minute: a beat in
  WriteGame(run.game(), lines);
  run.Run("", 400, "TestPlay");
  ASSERT_EQ(run.code, 0);
  ASSERT_EQ(run.state.System.Switch(1), 1);
  EXPECT_EQ(run.var(1), 0) << "music just started has not played through";
  EXPECT_EQ(run.var(2), 1) << "a short piece played through while the script waited";
  EXPECT_EQ(run.var(3), 0);
  EXPECT_GT(run.var(4), 240) << "the song's position in its ticks (480 a beat)";
  EXPECT_LT(run.var(4), 960);
}

TEST(LinksPlay, F10EndsTheWaitingScriptOnlyInTestPlay) {
  // The opening counts its starts and then waits for the cancel key, which
  // nobody presses; ended, it starts again. Without test play the logos
  // come first, so the new game starts later.
  struct Case {
    const char* words;
    int start;
    bool f10;
    int starts;
  };
  const Case cases[] = {
      {"TestPlay", 100, true, 2},
      {"TestPlay", 100, false, 1},
      {"", 450, true, 1},
  };
  for (const Case& c : cases) {
    Played run;
    run.start = c.start;
    WriteGame(run.game(), {Line(10220, {0, 1, 0, 1, 0, 1}), Line(11610, {9, 1, 0, 0, 1})});
    const int f10 = c.start + 150;
    run.Run(c.f10 ? std::to_string(f10) + " down F10\n" + std::to_string(f10 + 6) + " up F10\n" : "", c.start + 300,
            c.words);
    ASSERT_EQ(run.code, 0) << c.words;
    EXPECT_EQ(run.var(1), c.starts) << c.words << (c.f10 ? " with F10" : "");
    EXPECT_EQ(run.state.System.Switch(1), 0) << "the key never came";
  }
}

TEST(LinksPlay, ABattlePageReadsTheEnemiesStatistics) {
  Played run;
  WriteGame(run.game(), {});
  // Troop 1 (two slimes of 30 HP, attack 12, defence 6, agility 10): its
  // page hurts the first slime by 7, reads, and ends the battle.
  data::TLcfDataBase db;
  db.LoadFromFile((run.game() / "StoryRun.ldb").string());
  auto& page = db.MonGroup.Lookup(testsupport::foe::kTwoSlimes).Pages.Obtain(1);
  page.Trigger.Flags = data::TLcfBattleEventTrigger::kEnemyHp;  // 0-100 % of the first: always
  struct Read {
    int position, what, expected;
  };
  const Read reads[] = {
      {0, 0, 23}, {0, 2, 30}, {1, 0, 30}, {0, 4, 12}, {0, 5, 6}, {0, 7, 10}, {0, 9, 0}, {5, 0, 0},
  };
  std::vector<TLcfEventScriptLine> lines = {Line(13110, {0, 1, 0, 7, 0})};
  for (int i = 0; i < static_cast<int>(std::size(reads)); ++i)
    lines.push_back(ReadInto(i + 1, 8, reads[i].position, reads[i].what));
  lines.push_back(Line(13410, {}));
  page.Script() = testsupport::Script(std::move(lines));
  Write(run.game() / "StoryRun.ldb", db);

  run.Run("", 2000, "BattleTest HideTitle Window 1");
  ASSERT_EQ(run.code, 0);
  for (int i = 0; i < static_cast<int>(std::size(reads)); ++i)
    EXPECT_EQ(run.var(i + 1), reads[i].expected) << "enemy " << reads[i].position << " value " << reads[i].what;
}

}  // namespace
