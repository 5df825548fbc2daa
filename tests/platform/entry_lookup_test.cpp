// Entries of game folders found whatever the case of their names: exact
// names first, one documented choice among several case-blind matches,
// Shift-JIS names kept apart, and each folder listed once.
#include "platform/entry_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using platform::EntryKind;
using platform::FindEntry;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(FoldNameCase, LatinLettersOnlyAndNeverTheSecondByteOfAShiftJisCharacter) {
  struct Case {
    std::string name, folded;
  } cases[] = {
      {"Map0001.LMU", "map0001.lmu"},
      {"CharSet", "charset"},
      {"夜Ab.png", "夜ab.png"},                    // UTF-8: every ASCII byte is a letter of its own
      {"\x83\x41", "\x83\x41"},                    // raw Shift-JIS "ア": its second byte is not an "A"
      {"\x83\x41Z\x83\x5A", "\x83\x41z\x83\x5A"},  // letters between Japanese characters still fold
      {"\xE9", "\xE9"},                            // a lone byte that starts a two-byte character
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FoldNameCase(c.name), c.folded) << c.name;
}

TEST(FindEntry, EveryComponentWhateverItsCaseAndTheKindAsked) {
  TempDir d;
  WriteFile(d.path() / "CHARSET" / "HERO.PNG", "x");
  WriteFile(d.path() / "map0001.lmu", "x");
  fs::create_directories(d.path() / "system.png");  // a folder, where a file is asked for
  WriteFile(d.path() / "SYSTEM.PNG", "x");
  WriteFile(d.path() / "exact.txt", "x");
  WriteFile(d.path() / "EXACT.TXT", "x");
  struct Case {
    std::string asked;
    EntryKind kind;
    std::string found;  // relative to the folder; "" for none
  } cases[] = {
      {"CharSet/Hero.png", EntryKind::File, "CHARSET/HERO.PNG"},
      {"charset", EntryKind::Folder, "CHARSET"},
      {"CharSet", EntryKind::File, ""},
      {"Map0001.lmu", EntryKind::File, "map0001.lmu"},
      {"System.png", EntryKind::File, "SYSTEM.PNG"},
      {"System.png", EntryKind::Folder, "system.png"},
      {"exact.txt", EntryKind::File, "exact.txt"},  // the exact name wins over every other match
      {"EXACT.TXT", EntryKind::File, "EXACT.TXT"},
      {"Map0002.lmu", EntryKind::File, ""},
      {"CharSet/Other.png", EntryKind::File, ""},
      {"NoFolder/Hero.png", EntryKind::File, ""},
      {"CharSet/../map0001.lmu", EntryKind::File, ""},
      {"./map0001.lmu", EntryKind::File, ""},
      {"CharSet//Hero.png", EntryKind::File, ""},
      {"", EntryKind::Folder, ""},
  };
  for (const auto& c : cases) {
    std::string expected = c.found.empty() ? "" : d.str() + c.found;
    EXPECT_EQ(FindEntry(d.str(), c.asked, c.kind), expected) << c.asked;
  }
  // A folder given without its final slash is the same folder.
  EXPECT_EQ(FindEntry(d.path().string(), "map0001.LMU", EntryKind::File), d.str() + "map0001.lmu");
}

TEST(FindEntry, AmongSeveralCaseBlindMatchesTheSmallestNameByteByByteWins) {
  TempDir d;
  // Created in an order unlike the answer, so the disk's listing order cannot decide.
  for (const char* name : {"save01.lsd", "Save01.LSD", "SAVE01.LSD", "SAVE01.lsd"}) WriteFile(d.path() / name, name);
  WriteFile(d.path() / "music" / "a.mid", "x");
  WriteFile(d.path() / "MUSIC" / "b.mid", "x");
  EXPECT_EQ(FindEntry(d.str(), "Save01.lsd", EntryKind::File), d.str() + "SAVE01.LSD");
  EXPECT_EQ(FindEntry(d.str(), "Save01.LSD", EntryKind::File), d.str() + "Save01.LSD") << "exact first";
  // The order applies to folders on the way too, and every spelling is searched.
  EXPECT_EQ(FindEntry(d.str(), "Music/b.mid", EntryKind::File), d.str() + "MUSIC/b.mid");
  EXPECT_EQ(FindEntry(d.str(), "Music/a.mid", EntryKind::File), d.str() + "music/a.mid")
      << "the folder's other spelling is searched as well";
}

TEST(FindEntries, EverySpellingOfAFolderIsSearchedTheExactOneFirst) {
  TempDir d;
  // Three spellings of one folder, as archives unpacked from case-blind disks leave them.
  WriteFile(d.path() / "charset" / "HERO.PNG", "x");
  WriteFile(d.path() / "CharSet" / "npc.png", "x");
  WriteFile(d.path() / "CHARSET" / "hero.png", "x");
  WriteFile(d.path() / "CHARSET" / "Hero.png", "x");
  struct Case {
    std::string asked;
    EntryKind kind;
    std::vector<std::string> found;  // relative to the folder, the first is FindEntry's
  } cases[] = {
      {"charset", EntryKind::Folder, {"charset", "CHARSET", "CharSet"}},
      {"CharSet", EntryKind::Folder, {"CharSet", "CHARSET", "charset"}},
      {"CharSet/npc.png", EntryKind::File, {"CharSet/npc.png"}},
      {"CharSet/HERO.PNG", EntryKind::File, {"CHARSET/Hero.png", "CHARSET/hero.png", "charset/HERO.PNG"}},
      {"charset/HERO.PNG", EntryKind::File, {"charset/HERO.PNG", "CHARSET/Hero.png", "CHARSET/hero.png"}},
      {"CharSet/other.png", EntryKind::File, {}},
      {"CharSet/../charset/HERO.PNG", EntryKind::File, {}},
      {"CharSet", EntryKind::File, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& f : c.found) expected.push_back(d.str() + f);
    EXPECT_EQ(platform::FindEntries(d.str(), c.asked, c.kind), expected) << c.asked;
    EXPECT_EQ(FindEntry(d.str(), c.asked, c.kind), expected.empty() ? "" : expected[0]) << c.asked;
  }
}

TEST(FindEntry, ShiftJisNamesOnDiskMatchOnlyTheirOwnCharacters) {
  TempDir d;
  // Raw Shift-JIS names as an old archive may leave them: "ア" (83 41) then "x".
  WriteFile(d.path() / "\x83\x41x.png", "x");
  EXPECT_EQ(FindEntry(d.str(), "\x83\x41X.png", EntryKind::File), d.str() + "\x83\x41x.png");
  // 83 61 is another character ("ャ"), not "ア" in lower case.
  EXPECT_EQ(FindEntry(d.str(), "\x83\x61x.png", EntryKind::File), "");
}

TEST(FolderListings, AFolderIsListedOnceUntilForgotten) {
  TempDir d;
  WriteFile(d.path() / "MAP0001.LMU", "x");
  WriteFile(d.path() / "MAP0002.LMU", "x");
  auto& listings = platform::FolderListings();
  const size_t before = listings.ListingCount();
  EXPECT_EQ(FindEntry(d.str(), "Map0001.lmu", EntryKind::File), d.str() + "MAP0001.LMU");
  EXPECT_EQ(FindEntry(d.str(), "Map0002.lmu", EntryKind::File), d.str() + "MAP0002.LMU");
  EXPECT_EQ(FindEntry(d.str(), "Map0003.lmu", EntryKind::File), "");
  EXPECT_EQ(listings.ListingCount(), before + 1);

  // Exact names never need the listing; a new name in another case does.
  WriteFile(d.path() / "MAP0003.LMU", "x");
  EXPECT_EQ(FindEntry(d.str(), "MAP0003.LMU", EntryKind::File), d.str() + "MAP0003.LMU");
  EXPECT_EQ(FindEntry(d.str(), "Map0003.lmu", EntryKind::File), "") << "the kept listing is older than the file";
  listings.Forget(d.path().string());
  EXPECT_EQ(FindEntry(d.str(), "Map0003.lmu", EntryKind::File), d.str() + "MAP0003.LMU");
  EXPECT_EQ(listings.ListingCount(), before + 2);

  // A removed file is not handed out from an old listing.
  fs::remove(d.path() / "MAP0002.LMU");
  EXPECT_EQ(FindEntry(d.str(), "Map0002.lmu", EntryKind::File), "");
}

}  // namespace
