/*
 * Tests media lookup across a game folder and a runtime package folder, plus the helpers around
 * it. FindMediaFileIn takes the game folder, the package folder (empty when none), a name without
 * extension, a subfolder and a media kind. It returns a full path, or the name itself when nothing
 * matches. The tests pin down the search order: every spelling of the subfolder in the game comes
 * before the package, the exact spelling comes before the others, and inside one folder the kind's
 * extension order decides. Other tests cover the runtime package setting, the full package flag in
 * the game's ini file, and the four-byte RIFF check.
 */
#include "shell/file_lookup.h"

#include <gtest/gtest.h>

#include "platform/entry_lookup.h"
#include "platform/settings_store.h"
#include "shell_world.h"
#include "support/test_paths.h"

namespace {

using shell::FindMediaFileIn;
using shell::MediaKind;
using testsupport::TempDir;
using testsupport::WriteFile;

// Two scratch folders stand for the game and the runtime package. The expected paths are built as
// g() + "Music/Town.wav", so these strings end in a separator.
struct Folders {
  TempDir game, package;
  std::string g() const { return game.str(); }
  std::string p() const { return package.str(); }
};

// The whole game folder is searched for every music extension before the package is touched, so
// the game's Town.wav beats the package's Town.mid whatever order the extensions have.
TEST(FindMediaFile, GameFolderWinsForEveryExtensionBeforeThePackage) {
  Folders f;
  WriteFile(f.game.path() / "Music" / "Town.wav", "RIFF");
  WriteFile(f.package.path() / "Music" / "Town.mid", "MThd");
  EXPECT_EQ(FindMediaFileIn(f.g(), f.p(), "Town", "Music", MediaKind::Music), f.g() + "Music/Town.wav");
  // Within one folder the extension order decides.
  WriteFile(f.game.path() / "Title" / "Logo.png", "x");
  WriteFile(f.game.path() / "Title" / "Logo.bmp", "x");
  // Both files sit in one folder, so only the image extension order picks the bmp over the png.
  EXPECT_EQ(FindMediaFileIn(f.g(), f.p(), "Logo", "Title", MediaKind::Image), f.g() + "Title/Logo.bmp");
  // The package is searched when the game has nothing.
  WriteFile(f.package.path() / "Sound" / "Cursor.wav", "x");
  EXPECT_EQ(FindMediaFileIn(f.g(), f.p(), "Cursor", "Sound", MediaKind::Sound), f.p() + "Sound/Cursor.wav");
}

// Folder and file names match regardless of case, and the returned path keeps the spelling found
// on disk, not the one asked for.
TEST(FindMediaFile, MatchesFolderAndFileWhateverTheirCase) {
  Folders f;
  WriteFile(f.game.path() / "charset" / "HERO.PNG", "x");
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "hero", "CharSet", MediaKind::Image), f.g() + "charset/HERO.PNG");
  // The runtime package too, and still only after the whole game folder.
  WriteFile(f.package.path() / "MUSIC" / "TOWN.MID", "MThd");
  // The game folder has no music yet, so the package's upper-case folder and file are found.
  EXPECT_EQ(FindMediaFileIn(f.g(), f.p(), "Town", "Music", MediaKind::Music), f.p() + "MUSIC/TOWN.MID");
  Folders withWave;
  WriteFile(withWave.game.path() / "music" / "town.wav", "RIFF");
  // Once the game holds a Town file in any spelling, it wins over the package even though its
  // extension differs.
  EXPECT_EQ(FindMediaFileIn(withWave.g(), f.p(), "Town", "Music", MediaKind::Music), withWave.g() + "music/town.wav");
}

TEST(FindMediaFile, NamesDifferingOnlyInCaseGiveTheSmallestByteByByte) {
  Folders f;
  WriteFile(f.game.path() / "Sound" / "cursor.wav", "x");
  WriteFile(f.game.path() / "Sound" / "CURSOR.WAV", "x");
  // Neither file is spelled "Cursor", so the byte-smallest name wins: 'C' (0x43) sorts before 'c'
  // (0x63).
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "Cursor", "Sound", MediaKind::Sound), f.g() + "Sound/CURSOR.WAV");
  // When the exact spelling exists on disk, that file is returned.
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "cursor", "Sound", MediaKind::Sound), f.g() + "Sound/cursor.wav");
}

TEST(FindMediaFile, AFolderInTwoSpellingsIsSearchedInBothTheExactOneFirst) {
  Folders f;
  WriteFile(f.game.path() / "CharSet" / "npc.png", "x");
  WriteFile(f.game.path() / "charset" / "HERO.PNG", "x");
  WriteFile(f.game.path() / "charset" / "npc.bmp", "x");
  // Only the lower-case folder holds HERO.PNG, so it is found after the exact CharSet folder has
  // nothing.
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "Hero", "CharSet", MediaKind::Image), f.g() + "charset/HERO.PNG");
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "npc", "CharSet", MediaKind::Image), f.g() + "CharSet/npc.png")
      << "the exact folder first, whatever the other holds in an earlier extension";
  // Asking for "charset" makes that spelling the exact one, so its bmp wins over the png in
  // CharSet.
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "npc", "charset", MediaKind::Image), f.g() + "charset/npc.bmp");
  // The whole game folder, every spelling, still comes before the package.
  WriteFile(f.package.path() / "CharSet" / "Hero.png", "x");
  // The package's exact-case Hero.png still loses to the game's file in the other-cased folder.
  EXPECT_EQ(FindMediaFileIn(f.g(), f.p(), "Hero", "CharSet", MediaKind::Image), f.g() + "charset/HERO.PNG");

  // A medium in the exact spelling needs no listing of the game folder, which
  // would keep it from seeing files added later under another case.
  Folders exact;
  WriteFile(exact.game.path() / "Sound" / "Cursor.wav", "x");
  // This snapshots the folder listing counter. An unchanged count after the lookup shows that the
  // exact path was opened without any listing.
  const size_t listed = platform::FolderListings().ListingCount();
  EXPECT_EQ(FindMediaFileIn(exact.g(), "", "Cursor", "Sound", MediaKind::Sound), exact.g() + "Sound/Cursor.wav");
  EXPECT_EQ(platform::FolderListings().ListingCount(), listed);
}

TEST(FindMediaFile, ShiftJisNamesMeetUtf8NamesOnDisk) {
  Folders f;
  WriteFile(f.game.path() / "Picture" / "夜.png", "x");
  // The name arrives as Shift-JIS bytes and must match the file written under its UTF-8 name; the
  // result uses the on-disk spelling.
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "\x96\xE9", "Picture", MediaKind::Image), f.g() + "Picture/夜.png");
}

// These names contain parent steps with either separator, a drive prefix, or an embedded NUL. Each
// one comes back unchanged instead of being resolved, so secret.png above the Picture folder is
// never reached.
TEST(FindMediaFile, NamesThatWouldLeaveTheFolderAreNotLookedUp) {
  Folders f;
  WriteFile(f.game.path() / "secret.png", "x");
  WriteFile(f.game.path() / "Picture" / "a.png", "x");
  for (const std::string& name : std::vector<std::string>{"../secret", "..", "x/../../secret", "a\\..\\..\\secret",
                                                          "C:secret", std::string("a\0b", 3)}) {
    std::string found = FindMediaFileIn(f.g(), f.p(), name, "Picture", MediaKind::Image);
    EXPECT_EQ(found, name) << "must come back unchanged: " << name;
  }
}

// An empty name yields an empty string.
TEST(FindMediaFile, EmptyNameAndMissingFiles) {
  Folders f;
  EXPECT_EQ(FindMediaFileIn(f.g(), f.p(), "", "Music", MediaKind::Music), "");
  // Not found anywhere: the bare name, which only absolute-path opening refuses.
  EXPECT_EQ(FindMediaFileIn(f.g(), "", "Nowhere", "Music", MediaKind::Music), "Nowhere");
}

// The package folder is read from the settings under kSettingsKey and kRuntimePackageValue. It is
// empty when unset and gets exactly one trailing slash.
TEST(RuntimePackage, TrailingSlashAndFullPackageFlag) {
  testsupport::ShellWorld w;
  TempDir settingsDir, game;
  platform::TIniSettings settings(settingsDir.str() + "settings.ini");
  auto& g = shell::Shell();
  auto saved = std::move(w.platform.settings);
  // The world's settings store is swapped for an ini file in a scratch folder. Values written
  // through the test's own TIniSettings on the same path are then what the shell reads.
  w.platform.settings = std::make_unique<platform::TIniSettings>(settingsDir.str() + "settings.ini");
  g.GameFolder = game.str();

  EXPECT_EQ(shell::RuntimePackageFolder(), "");
  settings.Write(shell::kSettingsKey, shell::kRuntimePackageValue, "/opt/rtp");
  EXPECT_EQ(shell::RuntimePackageFolder(), "/opt/rtp/");
  settings.Write(shell::kSettingsKey, shell::kRuntimePackageValue, "/opt/rtp/");
  EXPECT_EQ(shell::RuntimePackageFolder(), "/opt/rtp/");

  struct Case {
    const char* ini;
    bool full;
  } cases[] = {{"[StoryRun]\nFullPackageFlag=1\n", true},
               {"[StoryRun]\nFullPackageFlag=0x1\n", true},
               {"[StoryRun]\nFullPackageFlag=0\n", false},
               {"[StoryRun]\nFullPackageFlag=yes\n", false},
               {"[Other]\nFullPackageFlag=1\n", false}};
  // The flag counts only inside the [StoryRun] section and only as a number: 1 and hex 0x1 are
  // true, while 0 and a word such as yes are false.
  for (const auto& c : cases) {
    WriteFile(game.path() / "StoryRun.ini", c.ini);
    EXPECT_EQ(shell::IsFullPackage(), c.full) << c.ini;
  }
  // Without the ini file the flag reads as false.
  std::filesystem::remove(game.path() / "StoryRun.ini");
  EXPECT_FALSE(shell::IsFullPackage());
}

// The file name, the section and the key are all matched without regard to case.
TEST(RuntimePackage, TheFullPackageFlagIsReadWhateverTheCaseOfTheIniName) {
  testsupport::ShellWorld w;
  for (const char* name : {"StoryRun.ini", "storyrun.ini", "STORYRUN.INI"}) {
    TempDir game;
    shell::Shell().GameFolder = game.str();
    WriteFile(game.path() / name, "[STORYRUN]\nFULLPACKAGEFLAG=1\n");
    EXPECT_TRUE(shell::IsFullPackage()) << name;
  }
}

// Only the first four bytes spelling RIFF decide. RIFX, a three-byte file, an empty file and a
// missing file all give false.
TEST(IsRiffFile, OnlyTheFourLettersCount) {
  TempDir d;
  struct Case {
    const char* name;
    std::string bytes;
    bool riff;
  } cases[] = {
      {"a.wav", "RIFF\x10\0\0\0WAVE", true}, {"b.wav", "RIFX", false}, {"c.wav", "RIF", false}, {"d.wav", "", false}};
  for (const auto& c : cases) {
    WriteFile(d.path() / c.name, c.bytes);
    EXPECT_EQ(shell::IsRiffFile(d.str() + c.name), c.riff) << c.name;
  }
  EXPECT_FALSE(shell::IsRiffFile(d.str() + "missing.wav"));
}

}  // namespace
