// The programs' usage read from a README: the synopsis, one line per option
// and per key; and the README itself, whose synopses and tables must name
// the same options.
#include "platform/usage_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/test_paths.h"

namespace {

using platform::ReadUsage;

// Two programs share one code block and each has its own tables; the escaped pipe and the
// backquotes in the cells test that cell text is unescaped and loses its code marks.
const char kReadme[] =
    "# Tool\n"
    "\n"
    "```\n"
    "tool [--in FILE] [--mode A|B]\n"
    "     [--help]\n"
    "other-tool X\n"
    "```\n"
    "\n"
    "| `other-tool` option | meaning |\n"
    "|---|---|\n"
    "| `X` | not the tool's |\n"
    "\n"
    "| `tool` option | meaning |\n"
    "|---|---|\n"
    "| `--in FILE` | read `FILE`; `-` is standard input |\n"
    "| `--mode A\\|B` | the mode, `A|B` |\n"
    "| `--help` | print this |\n"
    "\n"
    "| `tool` key | what it does |\n"
    "|---|---|\n"
    "| F1 | help |\n"
    "| Ctrl, held | faster |\n";

TEST(ReadUsage, SynopsisOptionsAndKeysOfTheNamedProgramOnly) {
  const platform::TUsage tool = ReadUsage(kReadme, "tool");
  // Lines are kept as written, continuation indent included, and the other program's line is not
  // part of this synopsis.
  EXPECT_EQ(tool.synopsis, (std::vector<std::string>{"tool [--in FILE] [--mode A|B]", "     [--help]"}));
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // Cells lose their backquotes, and the escaped pipe becomes a plain one.
  EXPECT_EQ(tool.options, (Rows{{"--in FILE", "read FILE; - is standard input"},
                                {"--mode A|B", "the mode, A|B"},
                                {"--help", "print this"}}));
  EXPECT_EQ(tool.keys, (Rows{{"F1", "help"}, {"Ctrl, held", "faster"}}));
  // Descriptions line up two columns past the longest name across options and keys ("--mode A|B"
  // and "Ctrl, held", both ten characters), and the continuation line gains seven spaces, the
  // length of "usage: ".
  EXPECT_EQ(tool.HelpText(),
            "usage: tool [--in FILE] [--mode A|B]\n"
            "            [--help]\n"
            "\n"
            "options:\n"
            "  --in FILE   read FILE; - is standard input\n"
            "  --mode A|B  the mode, A|B\n"
            "  --help      print this\n"
            "\n"
            "keys:\n"
            "  F1          help\n"
            "  Ctrl, held  faster\n");

  const platform::TUsage other = ReadUsage(kReadme, "other-tool");
  EXPECT_EQ(other.SynopsisText(), "usage: other-tool X\n");
  EXPECT_EQ(other.options, (Rows{{"X", "not the tool's"}}));
  EXPECT_TRUE(other.keys.empty());
  // An unknown program gives an empty usage, so its help text is empty too.
  EXPECT_EQ(ReadUsage(kReadme, "missing").HelpText(), "");
}

/// The "--" words of the synopsis, or of the option cells ("--a, --b" names two).
std::set<std::string> DashWords(const std::string& text) {
  std::set<std::string> words;
  // Each word runs from its "--" to the first space, bracket, pipe, comma or newline, so "[--mode
  // A|B]" gives "--mode" and "--in FILE" gives "--in".
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    const size_t end = text.find_first_of(" ]|,\n", at);
    words.insert(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return words;
}

TEST(ReadUsage, TheReadmeDocumentsEveryOptionOfEachSynopsisInItsTable) {
  // Reads the real README from the source tree, so this fails whenever a synopsis and its table
  // name different options.
  const std::string readme = testsupport::ReadFile(testsupport::SourceDir() / "README.md");
  for (const char* program : {"storyrun", "storyloom-setup", "storyloom-scrubber"}) {
    SCOPED_TRACE(program);
    const platform::TUsage usage = ReadUsage(readme, program);
    ASSERT_FALSE(usage.synopsis.empty());
    std::string synopsis, table;
    for (const std::string& line : usage.synopsis) synopsis += line + "\n";
    for (const auto& [option, meaning] : usage.options) {
      table += option + "\n";
      EXPECT_FALSE(meaning.empty()) << option;
    }
    // The synopsis and the option table must name exactly the same set of dash options.
    EXPECT_EQ(DashWords(synopsis), DashWords(table));
    EXPECT_TRUE(DashWords(table).contains("--help"));
  }
  EXPECT_FALSE(ReadUsage(readme, "storyrun").keys.empty());
}

TEST(ReadUsage, TheProgramsCarryTheReadmeTheyWereBuiltWith) {
  // The text built into the programs must equal the README in the source tree, so a stale copy
  // fails here.
  EXPECT_EQ(platform::ReadmeText(), testsupport::ReadFile(testsupport::SourceDir() / "README.md"));
}

}  // namespace
