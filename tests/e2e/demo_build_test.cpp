// The demo game built into the build tree loads through the data layer: its database, map
// tree, every map, every picture, sound and song it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "audio/sound_midi.h"
#include "audio/sound_pcm.h"
#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "gfx/image.h"
#include "platform/sjis.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Every path in these tests hangs off this folder in the build tree; nothing is copied, so the
// tests only read the demo's files.
fs::path DemoFolder() { return testsupport::BinaryDir() / "games" / "demo"; }

// Falls back to a fixed marker text when the bytes are not Shift-JIS, so a comparison fails with a
// readable value instead of throwing.
std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis).value_or("<not Shift-JIS>"); }

// Decodes a picture of the demo and checks its size and that it has a palette.
void ExpectPicture(const fs::path& path, int width, int height) {
  // Tags every failure below with the file's path, since several pictures are checked per test.
  SCOPED_TRACE(path.string());
  ASSERT_TRUE(fs::exists(path));
  gfx::TLumenBitmap bitmap;
  // `ASSERT_NO_THROW` stops this helper on a decode error, but the calling test goes on.
  ASSERT_NO_THROW(gfx::LoadImageFile(bitmap, path.string()));
  EXPECT_EQ(bitmap.Width(), width);
  EXPECT_EQ(bitmap.Height(), height);
  // Eight bits per pixel is what `ChipHasInk` relies on when it reads one byte per pixel.
  EXPECT_EQ(bitmap.BitsPerPixel(), 8);
}

void ExpectFileStartsWith(const fs::path& path, const std::string& magic) {
  SCOPED_TRACE(path.string());
  ASSERT_TRUE(fs::exists(path));
  // A file shorter than `magic` gives a shorter substring, so the comparison fails rather than
  // reading past the end.
  EXPECT_EQ(testsupport::ReadFile(path).substr(0, magic.size()), magic);
}

// A tile ID that names a tile the chipset picture really has.
bool ValidLowerTile(int id) {
  // Accepts any id below 3150, negatives included, plus 4000–4599 and 5000–5143; for example 3200,
  // 4700 or 5144 fail.
  return id < 3000 || (id >= 3000 && id < 3150) || (id >= 4000 && id < 4600) || (id >= 5000 && id < 5144);
}

// Whether the 16x16 chip at (x, y) of a chipset picture has any visible pixel.
bool ChipHasInk(const gfx::TLumenBitmap& picture, int x, int y) {
  // Reads 16 rows of 16 bytes from (x, y) with no bounds check, so the chip must lie inside the
  // picture; a byte of 0 counts as no ink.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i)
      if (picture.Row(y + j)[x + i] != 0) return true;
  return false;
}

class DemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion in `SetUp` skips the test body, so a missing build gives this one message
    // instead of many load failures.
    ASSERT_TRUE(fs::exists(DemoFolder() / "StoryRun.ldb")) << "build the demo_game target first";
    // Both loaders take the folder with a trailing slash.
    database_.Load(DemoFolder().string() + "/");
    tree_.Load(DemoFolder().string() + "/");
  }
  data::TLcfDataBase database_;
  data::TLcfMapTree tree_;
};

TEST_F(DemoGame, CarriesAllItsMediaAndATitle) {
  std::string ini = testsupport::ReadFile(DemoFolder() / "StoryRun.ini");
  // Each check only looks for the key and value text anywhere in the file, not in a particular
  // section.
  EXPECT_NE(ini.find("FullPackageFlag=1"), std::string::npos);
  EXPECT_NE(ini.find("GameTitle=Storyloom"), std::string::npos);
}

TEST_F(DemoGame, SystemRecordNamesPicturesSoundsAndMusicThatExist) {
  const data::TLcfSystem& system = database_.System;
  // Picture names in the database carry no extension; the test adds ".png" and the expected size.
  ExpectPicture(DemoFolder() / "Title" / (system.TitleName + ".png"), 320, 240);
  ExpectPicture(DemoFolder() / "GameOver" / (system.GameOverName + ".png"), 320, 240);
  ExpectPicture(DemoFolder() / "System" / (system.SystemGraphic + ".png"), 160, 80);
  // Only the first music entry of the system record is checked.
  ExpectFileStartsWith(DemoFolder() / "Music" / (system.Music[0].Name + ".mid"), "MThd");
  // Cursor, decision, cancel and buzzer.
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_FALSE(system.Sound[i].Name.empty()) << "sound " << i;
    ExpectFileStartsWith(DemoFolder() / "Sound" / (system.Sound[i].Name + ".wav"), "RIFF");
  }
  ASSERT_GE(system.PartySize(), 1);
  // The party's first member is looked up in the actor database to find its sprite.
  const data::TLcfPlayerItem& hero = database_.Player.Lookup(system.PartyMember(0));
  ExpectPicture(DemoFolder() / "CharSet" / (hero.SpriteName + ".png"), 288, 256);
}

TEST_F(DemoGame, VocabularyIsJapaneseInShiftJis) {
  const data::TLcfVocabulary& words = database_.Vocabulary;
  EXPECT_EQ(Utf8(words.Text(114)), "はじめから");
  EXPECT_EQ(Utf8(words.Text(115)), "つづきから");
  EXPECT_EQ(Utf8(words.Text(117)), "おわる");
  EXPECT_FALSE(words.Text(1).empty());
  EXPECT_FALSE(words.Shop(0)->Greeting.empty());
}

TEST_F(DemoGame, VictoryAndDefeatAreWholeSentencesNamingTheParty) {
  // The battle prints them as they are, so they begin with the hero's name for the party.
  for (int word : {5, 6}) {
    const std::string text = Utf8(database_.Vocabulary.Text(word));
    // `rfind` from position 0 is a starts-with test: it returns 0 only when the text begins with
    // the prefix.
    EXPECT_EQ(text.rfind("\\N[1]たち", 0), 0u) << word << ": " << text;
  }
}

TEST_F(DemoGame, EverySkillSaysWhatItDoesAndEveryMemberWithSpKnowsOne) {
  for (int i = 0; i < database_.Skill.Count(); ++i) {
    const data::TLcfSkillItem& skill = *database_.Skill.Items(i);
    EXPECT_FALSE(skill.Description.empty()) << Utf8(skill.Name) << " has no help line";
  }
  for (int i = 0; i < database_.Player.Count(); ++i) {
    const data::TLcfPlayerItem& actor = *database_.Player.Items(i);
    // Actors whose curve 1 gives 0 at their starting level are skipped; the rest need a learning
    // entry at or below that level.
    if (actor.Curve(1, actor.InitialLevel) == 0) continue;
    bool knows = false;
    for (int k = 0; k < actor.Learning.Count(); ++k)
      knows = knows || actor.Learning.Items(k)->Level <= actor.InitialLevel;
    EXPECT_TRUE(knows) << Utf8(actor.Name) << " has SP but no skill to spend it on";
  }
}

TEST_F(DemoGame, EveryTileOfTheVillagesSouthRoadLeadsOut) {
  data::TLcfMap map;
  map.SetDataBase(&database_);
  map.LoadMap(DemoFolder().string() + "/", 2);
  const data::TLcfChipSetItem& chipset = database_.ChipSet.Lookup(map.ChipSetID);
  // Only the map's bottom row is scanned.
  const int y = map.Height() - 1;
  int ways = 0;
  for (int x = 0; x < map.Width(); ++x) {
    // A tile counts as open only when both its lower and upper chips have some of the low four
    // flag bits set.
    const bool open = (chipset.LowerFlags(map.Lower().Cell(x, y)) & 0x0F) != 0 &&
                      (chipset.UpperFlags(map.Upper().Cell(x, y)) & 0x0F) != 0;
    if (!open) continue;
    ++ways;
    bool leads = false;
    for (int e = 0; e < map.Events().Count(); ++e) {
      const data::TLcfEventItem& event = map.Events().EventByIndex(e);
      // Only events standing on this tile with at least one page are looked at.
      if (event.X != x || event.Y != y || event.Pages().Count() == 0) continue;
      const data::TLcfEventScriptList& script = event.Pages().PageByIndex(0).Script();
      // The tile leads out when the first page's script has any line with code 10810.
      for (int l = 0; l < script.Count(); ++l) leads = leads || script.Lines(l).Code == 10810;
    }
    EXPECT_TRUE(leads) << "the road's tile at " << x << "," << y << " leads nowhere";
  }
  // Counts the open tiles, so a wider or narrower road fails here even if every open tile leads
  // out.
  EXPECT_EQ(ways, 4) << "the south road is four tiles wide";
}

TEST_F(DemoGame, EveryMapLoadsWithValidTilesAndExistingGraphics) {
  std::set<int> maps;
  for (int i = 0; i < tree_.Count(); ++i) {
    const data::TLcfMapTreeItem& node = tree_.NodeByIndex(i);
    // The root (ID 0) and nodes of kind 2 are left out; the other IDs are gathered in a set, so
    // each map loads once, in ascending order.
    if (node.ID != 0 && node.Kind != 2) maps.insert(node.ID);
  }
  ASSERT_GE(maps.size(), 2u);
  for (int id : maps) {
    SCOPED_TRACE("map " + std::to_string(id));
    data::TLcfMap map;
    map.SetDataBase(&database_);
    ASSERT_NO_THROW(map.LoadMap(DemoFolder().string() + "/", id));
    const data::TLcfChipSetItem& chipset = database_.ChipSet.Lookup(map.ChipSetID);
    const fs::path chipsetPath = DemoFolder() / "ChipSet" / (chipset.PictureName + ".png");
    ExpectPicture(chipsetPath, 480, 256);
    gfx::TLumenBitmap picture;
    // The picture is loaded a second time because `ExpectPicture` keeps its bitmap to itself.
    gfx::LoadImageFile(picture, chipsetPath.string());
    ASSERT_EQ(picture.BitsPerPixel(), 8);
    for (int y = 0; y < map.Height(); ++y) {
      for (int x = 0; x < map.Width(); ++x) {
        const int lower = map.Lower().Cell(x, y);
        EXPECT_TRUE(ValidLowerTile(lower)) << x << "," << y << ": " << lower;
        // A plain chip the map uses is drawn in the picture (plain chip k sits in a 6-wide
        // column group of 96 chips from x 192).
        if (lower >= 5000 && lower < 5144) {
          const int k = lower - 5000;
          // For example k = 7 gives x = 192 + 0 + 16 = 208 and y = 16 × 1 = 16; k = 100 gives x =
          // 192 + 96 + 64 = 352 and y = 0.
          EXPECT_TRUE(ChipHasInk(picture, 192 + 96 * (k / 96) + 16 * (k % 6), 16 * ((k % 96) / 6)))
              << "empty lower chip " << k << " at " << x << "," << y;
        }
        const int upper = map.Upper().Cell(x, y);
        EXPECT_TRUE(upper >= 10000 && upper < 10144) << x << "," << y << ": " << upper;
        // Upper chip 10000 passes the range check but is left out of the ink check.
        if (upper > 10000 && upper < 10144) {
          // The upper chips are offset by 48 within the grid; for example k = 1 gives m = 49, x =
          // 288 + 16 = 304 and y = 16 × 8 = 128.
          const int k = upper - 10000, m = k + 48;
          EXPECT_TRUE(ChipHasInk(picture, 288 + 96 * (m / 96) + 16 * (k % 6), 16 * ((m % 96) / 6)))
              << "empty upper chip " << k << " at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(map.Events().Count(), 0);
    for (int e = 0; e < map.Events().Count(); ++e) {
      const data::TLcfEventItem& event = map.Events().EventByIndex(e);
      EXPECT_TRUE(event.X >= 0 && event.X < map.Width() && event.Y >= 0 && event.Y < map.Height());
      for (int p = 0; p < event.Pages().Count(); ++p) {
        const data::TLcfEventPageItem& page = event.Pages().PageByIndex(p);
        if (!page.SpriteName.empty()) ExpectPicture(DemoFolder() / "CharSet" / (page.SpriteName + ".png"), 288, 256);
      }
    }
    const data::TLcfMapTreeItem& node = tree_.Lookup(id);
    // Only maps whose music setting is 2 name their own song, so only those are checked.
    if (node.MusicSetting == 2) ExpectFileStartsWith(DemoFolder() / "Music" / (node.Music.Name + ".mid"), "MThd");
  }
}

TEST_F(DemoGame, PartyStartsOnAnOpenTileOfAMapInTheTree) {
  const auto& start = tree_.StartPosition().Party();
  ASSERT_NE(start.MapID, 0);
  data::TLcfMap map;
  map.SetDataBase(&database_);
  map.LoadMap(DemoFolder().string() + "/", start.MapID);
  ASSERT_TRUE(start.X >= 0 && start.X < map.Width() && start.Y >= 0 && start.Y < map.Height());
  const data::TLcfChipSetItem& chipset = database_.ChipSet.Lookup(map.ChipSetID);
  // Flag masks are read from the chipset for both layers at the start tile.
  int upper = chipset.UpperFlags(map.Upper().Cell(start.X, start.Y));
  int lower = chipset.LowerFlags(map.Lower().Cell(start.X, start.Y));
  // Open upwards: the upper chip lets the step through, or is a star chip over open ground.
  EXPECT_TRUE((upper & 0x08) && (!(upper & 0x10) || (lower & 0x08)));
}

// Every file in the two folders is decoded, whatever its name.
TEST(DemoMedia, SongsAndSoundsDecodeWithTheSoundModule) {
  int songs = 0, sounds = 0;
  for (const auto& entry : fs::directory_iterator(DemoFolder() / "Music")) {
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = testsupport::ReadFile(entry.path());
    audio::TMidiSong song;
    std::string error;
    ASSERT_TRUE(audio::ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), song, error)) << error;
    // A real tune: several seconds long, with notes on more than one channel.
    EXPECT_GE(song.endTick, uint32_t(song.ticksPerQuarter) * 16);
    std::set<int> channels;
    for (const auto& e : song.events)
      if ((e.status & 0xF0) == 0x90 && e.data2 > 0) channels.insert(e.status & 0x0F);
    EXPECT_GE(channels.size(), 2u);
    ++songs;
  }
  for (const auto& entry : fs::directory_iterator(DemoFolder() / "Sound")) {
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = testsupport::ReadFile(entry.path());
    audio::TPcmSound pcm;
    std::string error;
    ASSERT_TRUE(audio::DecodePcm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 1);
    // Short effects that are not silent.
    EXPECT_GT(pcm.Frames(), size_t(pcm.rate) / 100);
    EXPECT_LT(pcm.Frames(), size_t(pcm.rate));
    int peak = 0;
    for (int16_t v : pcm.samples) peak = std::max(peak, std::abs(int(v)));
    // The peak is taken over all 16-bit samples.
    EXPECT_GT(peak, 3000);
    ++sounds;
  }
  EXPECT_GE(songs, 2);
  EXPECT_GE(sounds, 4);
}

TEST(DemoLogos, ThreeLogoPicturesOfTheScreenSize) {
  for (const char* name : {"LOGO1", "LOGO2", "LOGO3"})
    ExpectPicture(testsupport::BinaryDir() / "games" / "logos" / (std::string(name) + ".xyz"), 320, 240);
}

}  // namespace
