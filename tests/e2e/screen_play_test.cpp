// Screen and sound commands played by the storyrun program headless: a sound
// heard in the recorded output until "(OFF)" stops it, and a tint, weather
// and a picture left in the state the run writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/sound_test_media.h"
#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "gfx/image.h"
#include "state/picture.h"
#include "state/save_data.h"
#include "state/screen.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Line;
using testsupport::TempDir;
using testsupport::Write;
using testsupport::WriteFile;

// Builds a script line that carries text as well as numbers, such as a file name; the second field
// is left at 0.
data::TLcfEventScriptLine Text(int code, std::vector<int32_t> params, const std::string& text) {
  return {code, 0, text, std::move(params)};
}

/// One map whose opening event runs `lines` once by itself; a one-second tone "Ping"
/// in the sound folder and a small picture "Dot".
void WriteScreenGame(const fs::path& folder, std::vector<data::TLcfEventScriptLine> lines) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Screen\nFullPackageFlag=1\n");
  // This tone is what puts non-silent bytes into the recording in ASoundIsHeardUntilOffStopsIt;
  // its file name matches the "Ping" the sound lines ask for.
  WriteFile(folder / "Sound" / "Ping.wav", soundtest::ConstantWave(44100, 8000));
  gfx::TLumenBitmap dot;
  dot.Reset(8, 8, 8, "dot");
  // Every pixel takes palette index 1, set here to a near-white colour, so the picture is one
  // solid square.
  dot.Palette()[1] = {250, 250, 250};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) dot.Row(y)[x] = 1;
  std::vector<uint8_t> png = gfx::EncodePng(dot);
  // Stored as "Dot.png" in the Picture folder, so a line that names "Dot" finds it.
  WriteFile(folder / "Picture" / "Dot.png", std::string(png.begin(), png.end()));

  data::TLcfDataBase db;
  testsupport::OpenGroundChips(db);
  Write(folder / "StoryRun.ldb", db);

  testsupport::WriteOneMapTree(folder / "StoryRun.lmt");

  data::TLcfMap map;
  testsupport::OpenGroundMap(map);
  auto& opening = map.Events().Obtain(1);
  opening.X = 2;
  opening.Y = 2;
  auto& autorun = opening.Pages().Obtain(1);
  autorun.Trigger = 3;
  // Appended after the caller's lines, this turns switch 1 on; the tests read switch 1 as proof
  // that every given line ran.
  lines.push_back(Line(10210, {0, 1, 1, 0}));
  autorun.Script() = testsupport::Script(std::move(lines));
  // An empty second page that needs switch 1, so once the script is done the event has nothing
  // left to run.
  auto& done = opening.Pages().Obtain(2);
  done.Condition().Flags = data::TLcfEventCondition::kSwitchA;
  done.Condition().SwitchA = 1;
  map.SaveToFile((folder / "Map0001.lmu").string());
}

struct Played {
  int code = -1;
  TLcfgSaveData state;
  std::string sound;
};

void Play(Played& run, std::vector<data::TLcfEventScriptLine> lines, int frames) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteScreenGame(game, std::move(lines));
  // A single Decision tap at frame 100 leaves the title; nothing else is pressed while the opening
  // event plays.
  WriteFile(out.path() / "keys.txt", "100 tap Decision\n");
  const fs::path state = out.path() / "state.lsd", wave = out.path() / "sound.wav";
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 3 --game " +
                              game.string() + " --input " + (out.path() / "keys.txt").string() + " --frames " +
                              std::to_string(frames) + " --save-state " + state.string() + " --audio-out " +
                              wave.string() + " TestPlay >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // On a failed exit the state and sound stay empty; each test asserts the code before reading
  // them.
  if (run.code != 0) return;
  run.state.LoadFromFile(state.string());
  run.sound = testsupport::ReadFile(wave);
}

/// Bytes of the recording's samples that are not silent.
size_t Loud(const std::string& wave) {
  size_t n = 0;
  // Starts past the 44-byte header of a plain WAV file and counts bytes, not samples, that are not
  // zero.
  for (size_t i = 44; i < wave.size(); ++i) n += wave[i] != 0;
  return n;
}

TEST(ScreenPlay, ASoundIsHeardUntilOffStopsIt) {
  Played whole, cut;
  // Both runs start the same tone; only the cut run names "(OFF)", after a shorter pause, so the
  // difference in loud bytes comes from stopping it early.
  Play(whole, {Text(11550, {100, 100, 50}, "Ping"), Line(11410, {20})}, 360);
  Play(cut, {Text(11550, {100, 100, 50}, "Ping"), Line(11410, {2}), Text(11550, {100, 100, 50}, "(OFF)")}, 360);
  ASSERT_EQ(whole.code, 0);
  ASSERT_EQ(cut.code, 0);
  EXPECT_EQ(whole.state.System.Switch(1), 1) << "the script ran to its end";
  EXPECT_EQ(cut.state.System.Switch(1), 1);
  const size_t all = Loud(whole.sound), part = Loud(cut.sound);
  EXPECT_GT(all, 0u);
  EXPECT_GT(part, 0u);
  // A second of tone against a fifth of a second: well under half as much sound.
  EXPECT_LT(part * 2, all);
}

TEST(ScreenPlay, TintWeatherAndPictureAreLeftInTheSavedState) {
  Played run;
  // The first line's 30 and 60 come back as the screen's red and saturation; picture 3 is shown by
  // the line naming "Dot" and moved by the next, whose 200 stands where the show line has 100.
  Play(run,
       {Line(11030, {30, 40, 50, 60, 5, 1}), Line(11070, {2, 1}),
        Text(11110, {3, 0, 100, 90, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Dot"),
        Line(11120, {3, 0, 200, 90, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 5, 1})},
       400);
  ASSERT_EQ(run.code, 0);
  ASSERT_EQ(run.state.System.Switch(1), 1);
  // RecordAt gives a base record, so the cast and the null check make sure this chunk holds the
  // screen.
  auto* screen = dynamic_cast<TLcfgScreen*>(run.state.RecordAt(TLcfgSaveData::ChunkScreen));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Red(), 30);
  EXPECT_EQ(screen->Saturation(), 60);
  EXPECT_EQ(screen->Weather, 2);
  auto* pictures = dynamic_cast<TLcfgPicture*>(run.state.ListAt(TLcfgSaveData::ChunkPictures));
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->Picture(3).ImageName, "Dot");
  // An X of 200, the move's value, shows the move had finished within the 400 frames.
  EXPECT_EQ(pictures->Picture(3).CurrentX, 200);
}

}  // namespace
