// The player's settings: key names, values read with bad ones ignored, and
// where the picture goes on windows and screens of every shape.
#include "platform/player_settings.h"

#include <gtest/gtest.h>

#include "platform/key_names.h"
#include "platform/picture_rect.h"
#include "platform/settings_store.h"
#include "support/test_paths.h"

namespace {

using platform::PlayerKey;
using platform::Scaling;
namespace vk = platform::vk;

// Pairs what ReadPlayerSettings returned with every warning line it reported.
struct Read {
  platform::PlayerSettings settings;
  std::vector<std::string> warnings;
};

// Writes the text to a real file in a temporary folder because TIniSettings reads from a path; the
// callback keeps the warnings in the order they are raised.
Read ReadFrom(const std::string& ini) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "settings.ini", ini);
  platform::TIniSettings store((dir.path() / "settings.ini").string());
  Read r;
  r.settings = platform::ReadPlayerSettings(store, [&](const std::string& line) { r.warnings.push_back(line); });
  return r;
}

TEST(KeyNames, NamesAndCodesBothWays) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"a", 'A'},
               {"Z", 'Z'},
               {"7", '7'},
               {"F1", vk::F1},
               {"f8", vk::F8},
               {"F12", vk::F12},
               {"Tab", vk::Tab},
               {"enter", vk::Return},
               {"Return", vk::Return},
               {"Esc", vk::Escape},
               {"Space", vk::Space},
               {"Left", vk::Left},
               {"Numpad5", vk::Numpad0 + 5},
               {"Shift", vk::Shift},
               {"F0", 0},
               {"F13", 0},
               {"F01", 0},
               {"Jump", 0},
               {"", 0},
               {"!", 0}};
  // Names match without regard to case; F-keys run from 1 to 12 without leading zeros, and any
  // unknown name gives 0.
  for (const Case& c : cases) EXPECT_EQ(platform::KeyCodeFromName(c.name), c.code) << c.name;
  // Round trip: the name KeyNameOf gives for each code must read back as that code.
  for (int code : {int('A'), int('0'), vk::F8, vk::Tab, vk::Return, vk::Numpad8, vk::Down})
    EXPECT_EQ(platform::KeyCodeFromName(platform::KeyNameOf(code)), code) << code;
}

TEST(PlayerSettings, NothingWrittenKeepsEveryDefault) {
  Read r = ReadFrom("[Software\\Orvane\\Storyloom]\nRuntimePackagePath=/rtp\n");
  EXPECT_TRUE(r.warnings.empty());
  // Each key slot is optional, and no value means the built-in keys stay.
  for (const auto& keys : r.settings.keys) EXPECT_FALSE(keys.has_value());
  EXPECT_EQ(r.settings.musicVolume, 100);
  EXPECT_EQ(r.settings.soundVolume, 100);
  EXPECT_EQ(r.settings.fastForward, 4);
  EXPECT_EQ(r.settings.display.windowScale, 2);
  EXPECT_EQ(r.settings.display.fullScreen, Scaling::Integer);
  EXPECT_TRUE(r.settings.display.vsync);
}

TEST(PlayerSettings, GoodValuesAreTaken) {
  Read r = ReadFrom(
      "[Keys]\nDecision=A, Enter\nCancel = s\nShift=\nFastForward=F\nScreenshot=F11\n"
      "[software\\orvane\\storyloom]\nMusicVolume=0\nSoundVolume=55\nFastForward=8\nWindowScale=3\n"
      "FullScreenScaling=Stretch\nVSync=0\n");
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  EXPECT_EQ(r.settings.Keys(PlayerKey::Decision), (std::vector<int>{'A', vk::Return}));
  EXPECT_EQ(r.settings.Keys(PlayerKey::Cancel), (std::vector<int>{'S'}));
  EXPECT_EQ(r.settings.Keys(PlayerKey::Shift), std::vector<int>{});  // an empty entry takes the keys away
  EXPECT_EQ(r.settings.Keys(PlayerKey::FastForward), (std::vector<int>{'F'}));
  EXPECT_EQ(r.settings.Keys(PlayerKey::Screenshot), (std::vector<int>{vk::F11}));
  // A key absent from the file has no value, unlike Shift, whose empty entry yields an empty list.
  EXPECT_FALSE(r.settings.Keys(PlayerKey::Up).has_value());
  EXPECT_EQ(r.settings.musicVolume, 0);
  EXPECT_EQ(r.settings.soundVolume, 55);
  EXPECT_EQ(r.settings.fastForward, 8);
  EXPECT_EQ(r.settings.display.windowScale, 3);
  EXPECT_EQ(r.settings.display.fullScreen, Scaling::Stretch);
  EXPECT_FALSE(r.settings.display.vsync);
}

TEST(PlayerSettings, BadValuesAreIgnoredWithOneWarningEach) {
  Read r = ReadFrom(
      "[Keys]\nDecision=Jump\nCancel=X, Hop\n"
      "[Software\\Orvane\\Storyloom]\nMusicVolume=101\nSoundVolume=loud\nFastForward=1\nWindowScale=0\n"
      "FullScreenScaling=zoom\nVSync=yes\n");
  // The expected list fixes both the wording and the order of the warnings, one for each bad
  // entry, each naming the accepted range.
  EXPECT_EQ(r.warnings, (std::vector<std::string>{
                            "settings.ini: [Keys] Decision: no key is named Jump; the usual keys stay",
                            "settings.ini: [Keys] Cancel: no key is named Hop",
                            "settings.ini: MusicVolume=101 is ignored (expected a whole number from 0 to 100)",
                            "settings.ini: SoundVolume=loud is ignored (expected a whole number from 0 to 100)",
                            "settings.ini: FastForward=1 is ignored (expected a whole number from 2 to 16)",
                            "settings.ini: WindowScale=0 is ignored (expected a whole number from 1 to 16)",
                            "settings.ini: FullScreenScaling=zoom is ignored (expected integer, fit or stretch)",
                            "settings.ini: VSync=yes is ignored (expected a whole number from 0 to 1)",
                        }));
  // An entry whose only name is unknown is dropped whole, so the usual keys stay; an entry with at
  // least one good name keeps just the good names.
  EXPECT_FALSE(r.settings.Keys(PlayerKey::Decision).has_value());
  EXPECT_EQ(r.settings.Keys(PlayerKey::Cancel), (std::vector<int>{'X'}));
  // Every rejected value leaves the same default the first settings test reads.
  EXPECT_EQ(r.settings.musicVolume, 100);
  EXPECT_EQ(r.settings.soundVolume, 100);
  EXPECT_EQ(r.settings.fastForward, 4);
  EXPECT_EQ(r.settings.display.windowScale, 2);
  EXPECT_EQ(r.settings.display.fullScreen, Scaling::Integer);
  EXPECT_TRUE(r.settings.display.vsync);
}

TEST(PictureRect, PlacesThePictureInEveryShapeOfOutput) {
  struct Case {
    int width, height;
    Scaling scaling;
    platform::PictureRect rect;
  } cases[] = {
      {320, 240, Scaling::Integer, {0, 0, 320, 240}},        // a 1x window
      {960, 720, Scaling::Integer, {0, 0, 960, 720}},        // a 3x window
      {1000, 760, Scaling::Integer, {20, 20, 960, 720}},     // a window the desktop made larger
      {1920, 1080, Scaling::Integer, {320, 60, 1280, 960}},  // full HD: 4x, black borders all round
      {1920, 1080, Scaling::Fit, {240, 0, 1440, 1080}},
      {1920, 1080, Scaling::Stretch, {0, 0, 1920, 1080}},
      {1280, 1024, Scaling::Integer, {0, 32, 1280, 960}},  // 5:4, four times exactly in width
      {1280, 1024, Scaling::Fit, {0, 32, 1280, 960}},
      {2560, 1600, Scaling::Integer, {320, 80, 1920, 1440}},
      {3840, 2160, Scaling::Integer, {480, 0, 2880, 2160}},
      {800, 600, Scaling::Integer, {80, 60, 640, 480}},
      {300, 200, Scaling::Integer, {17, 0, 266, 200}},  // smaller than the picture: fit instead
      {600, 1000, Scaling::Fit, {0, 275, 600, 450}},    // a portrait screen
      {0, 480, Scaling::Integer, {0, 0, 0, 0}},
  };
  // The picture is 320x240, as the 1x window shows. Integer takes the largest whole multiple that
  // fits and centres it: for 1920x1080, min(1920/320, 1080/240) = min(6, 4) = 4 gives 1280x960 at
  // (320, 60). Fit uses the smaller ratio unrounded: 1080/240 = 4.5 gives 1440x1080 at (240, 0).
  // Where no multiple fits, as at 300x200, integer falls back to fit: 200/240 of 320 is 266,
  // centred at 17. A zero side gives an empty rect.
  for (const Case& c : cases)
    EXPECT_EQ(platform::PlacePicture(c.width, c.height, c.scaling), c.rect)
        << c.width << "x" << c.height << " scaling " << int(c.scaling);
}

TEST(PictureRect, LargestWindowThatFitsTheDesktop) {
  struct Case {
    int width, height, scale;
  } cases[] = {{1920, 1050, 4}, {1366, 738, 3}, {1280, 720, 3}, {640, 480, 2},
               {639, 480, 1},   {200, 100, 1},  {3840, 2100, 8}};
  // The largest whole multiple of 320x240 that fits both sides, never below 1: 639 cannot hold
  // 640, so 1; 200x100 holds none and still gives 1; 3840x2100 gives 8, since 9 x 240 = 2160 is
  // too tall.
  for (const Case& c : cases) EXPECT_EQ(platform::LargestWindowScale(c.width, c.height), c.scale) << c.width;
}

}  // namespace
