/*
 * Checks small platform helpers against literal inputs and expected outputs: Shift JIS to and from
 * UTF-8 in strict, escaped and lossy forms, integer reading from an INI text, a seeded random
 * generator and a path helper. The tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/random.h"
#include "platform/sjis.h"

namespace {

TEST(Sjis, ConvertsJapaneseBothWays) {
  const std::string sjis = "\x83\x51\x81\x5B\x83\x80";  // ゲーム
  auto utf8 = platform::SjisToUtf8(sjis);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(*utf8, "ゲーム");
  EXPECT_EQ(platform::Utf8ToSjis(*utf8), sjis);
}

TEST(Sjis, EscapedFormKeepsEveryByte) {
  // A stray lead byte at the end, an undefined code, a backslash and ASCII.
  const std::string cases[] = {std::string("abc\\def"), std::string("\x82\xA0\x82", 3), std::string("\x85\x40x", 3),
                               std::string("\0\x01\x7F", 3), std::string("\xFF\xFE", 2)};
  for (const auto& bytes : cases) {
    std::string escaped = platform::SjisToUtf8Escaped(bytes);
    // The escaped form must round-trip every byte sequence, including those that strict conversion
    // would refuse.
    EXPECT_EQ(platform::Utf8ToSjisEscaped(escaped), bytes) << escaped;
  }
  // A literal backslash is doubled so that it cannot start an escape; a backslash followed by an
  // unknown letter is refused.
  EXPECT_EQ(platform::SjisToUtf8Escaped("a\\b"), "a\\\\b");
  EXPECT_FALSE(platform::Utf8ToSjisEscaped("\\q"));
}

// The invalid byte becomes the UTF-8 form of U+FFFD, the Unicode replacement character.
TEST(Sjis, LossyNeverFails) { EXPECT_EQ(platform::SjisToUtf8Lossy(std::string("A\xFF", 2)), "A\xEF\xBF\xBD"); }

TEST(IniFile, IntegersAsTheGameReadsThem) {
  struct Case {
    const char* text;
    long long expected;
  } cases[] = {{"1", 1}, {"0x1", 1}, {"0", 0}, {"yes", -7}, {"12a", -7}, {"", -7}, {" 42 ", 42}, {"-3", -3}};
  for (const auto& c : cases) {
    auto ini = platform::TIniFile::Parse(std::string("[StoryRun]\nFullPackageFlag=") + c.text + "\n");
    // Section and key are looked up in lower case against mixed-case text, so matching ignores
    // case; a 0x prefix and surrounding spaces are accepted, while empty text or text that is not
    // a whole number gives the default -7.
    EXPECT_EQ(ini.ReadInteger("storyrun", "fullpackageflag", -7), c.expected) << c.text;
  }
}

TEST(Random, SameSeedSameSequenceAndRangeKept) {
  platform::TRandom a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    int n = i % 7 + 1;
    int x = a.Below(n);
    EXPECT_EQ(x, b.Below(n));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, n);
  }
  // A bound of zero or less gives 0 instead of failing.
  EXPECT_EQ(a.Below(0), 0);
  EXPECT_EQ(a.Below(-5), 0);
  // Pinned values: a replay must give the same numbers on every build.
  platform::TRandom c(1);
  EXPECT_EQ(c.Next32(), 0x910A2DECu);
}

TEST(Folders, TrailingSlash) {
  // Even an empty path gains the slash.
  EXPECT_EQ(platform::WithTrailingSlash(""), "/");
  EXPECT_EQ(platform::WithTrailingSlash("/a"), "/a/");
  EXPECT_EQ(platform::WithTrailingSlash("/a/"), "/a/");
}

}  // namespace
