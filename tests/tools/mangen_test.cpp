// The manual pages written from the README: Markdown blocks become man(7) requests, every
// option the program knows has its paragraph, and a README that lost a section the page
// needs stops the build instead of giving a page with a hole.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "manpage.h"
#include "support/test_paths.h"

namespace {

using mangen::BlocksToRoff;

// Splits on '\n' without keeping a trailing empty line: "a\nb\n" gives {"a", "b"}, while "a\n\nb"
// keeps the empty middle line and "" gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

TEST(Mangen, MarkdownBlocksBecomeRequests) {
  struct Case {
    const char* markdown;
    const char* roff;
  };
  // Each expected page shows the escaping rules. Hyphens become \-, a line-leading dot gets \& so
  // roff does not read it as a request, and a backslash becomes \e. Code spans turn bold, links
  // keep only their text, and a paragraph's lines join with one space.
  const Case cases[] = {
      {"Plain text with `--code` and a [link](x.md),\nover two lines.",
       ".PP\nPlain text with \\fB\\-\\-code\\fR and a link, over two lines.\n"},
      {".dot first and C:\\path", ".PP\n\\&.dot first and C:\\epath\n"},
      {"```\n[Section]\nKey=a-b\n```", ".PP\n.RS 4\n.nf\n[Section]\nKey=a\\-b\n.fi\n.RE\n"},
      {"| option | meaning |\n|---|---|\n| `--a N` | does a |\n| `--b`, `--c` | b or c |",
       ".TP\n\\fB\\-\\-a N\\fR\ndoes a\n.TP\n\\fB\\-\\-b\\fR, \\fB\\-\\-c\\fR\nb or c\n"},
      // A third column, the keys' defaults, follows the meaning in brackets.
      {"| key | does | default |\n|---|---|---|\n| Cancel | cancel | `X`, C |", ".TP\nCancel\ncancel (\\fBX\\fR, C)\n"},
      {"- **One.** first\n  more\n- two", ".IP \\(bu 2\n\\fBOne.\\fR first more\n.IP \\(bu 2\ntwo\n"},
      {"### Sub part\nText.", ".SS Sub part\n.PP\nText.\n"},
  };
  // The whole output is compared, so a stray request or blank line fails the case too.
  for (const Case& c : cases) EXPECT_EQ(BlocksToRoff(Lines(c.markdown)), c.roff) << c.markdown;
}

TEST(Mangen, FormsAPageCannotShowAreRefused) {
  // Refused in turn: a four-column table, a table without its separator row, and a backtick that
  // never closes.
  for (const char* markdown :
       {"| a | b | c | d |\n|---|---|---|---|\n| 1 | 2 | 3 | 4 |", "| a | b |\n| 1 | 2 |", "an `open span"})
    EXPECT_THROW(BlocksToRoff(Lines(markdown)), mangen::EManPageError) << markdown;
}

TEST(Mangen, EveryOptionOfStoryRunHasItsParagraphFromTheReadme) {
  const std::string readme = testsupport::ReadFile(testsupport::SourceDir() / "README.md");
  const std::string page = mangen::StoryRunPage({"storyrun", 6, "0"}, readme, "/doc");
  // The options as the program itself names them in its usage text.
  std::set<std::string> options;
  const std::string usage = app::UsageText();
  // Every long option named in the usage text is collected. Requiring at least ten keeps a regex
  // that matches nothing from letting the loop below pass with nothing checked.
  const std::regex option("--[a-z-]+");
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  ASSERT_GE(options.size(), 10u);
  // The tag lines of the page's tagged paragraphs.
  std::vector<std::string> tags;
  const std::vector<std::string> lines = Lines(page);
  // Stopping one line early guarantees that each .TP has a following tag line to read.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == ".TP") tags.push_back(lines[i + 1]);
  for (const std::string& name : options) {
    std::string roff = "\\fB";
    // "--fullscreen" becomes "\fB\-\-fullscreen", the form BlocksToRoff gives a code span.
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    bool found = false;
    for (const std::string& tag : tags)
      found = found || tag.find(roff + "\\fR") != std::string::npos || tag.find(roff + " ") != std::string::npos;
    EXPECT_TRUE(found) << name << " has no paragraph among the options";
  }
}

TEST(Mangen, AReadmeWithoutASectionThePageNeedsIsRefused) {
  const std::string readme = testsupport::ReadFile(testsupport::SourceDir() / "README.md");
  for (const char* heading :
       {"## Command line", "### Keys", "## Installer and uninstaller", "## Installing system-wide"}) {
    std::string damaged = readme;
    // Matching the heading as a whole line keeps a longer heading that starts with the same words
    // from being hit.
    size_t at = damaged.find(std::string("\n") + heading + "\n");
    ASSERT_NE(at, std::string::npos) << heading;
    // Only the heading text changes and its newline stays, so the line remains a heading that no
    // longer has the name the page looks for.
    damaged.replace(at + 1, std::string(heading).size(), std::string(heading) + " (renamed)");
    // The check passes as soon as any of the three pages throws EManPageError; later calls in the
    // block are then skipped.
    EXPECT_THROW(
        {
          mangen::StoryRunPage({"storyrun", 6, "0"}, damaged, "/doc");
          mangen::SetupPage({"storyloom-setup", 6, "0"}, damaged, "/doc");
          mangen::ToolPage({"storyloom-pixtool", 1, "0"}, damaged, "usage: pixtool IN OUT\n", "/doc");
        },
        mangen::EManPageError)
        << heading;
  }
}

TEST(Mangen, AToolPageTakesItsSynopsisFromTheToolAndItsPurposeFromTheReadme) {
  const std::string readme = testsupport::ReadFile(testsupport::SourceDir() / "README.md");
  const std::string page =
      mangen::ToolPage({"storyloom-imgconv", 1, "0"}, readme, "usage: imgconv IN OUT\n  converts an image\n", "/doc");
  // The purpose on the NAME line comes from the README's entry for the tool, not from the usage
  // text.
  EXPECT_NE(page.find(".SH NAME\nstoryloom-imgconv \\- converts palette pictures between PNG, BMP and XYZ\n"),
            std::string::npos)
      << page;
  // The synopsis takes the first usage line without "usage: ", swapping the program name for the
  // page name with its hyphen escaped.
  EXPECT_NE(page.find(".SH SYNOPSIS\n.nf\nstoryloom\\-imgconv IN OUT\n.fi\n"), std::string::npos) << page;
  // The indented line after the usage line becomes the description paragraph with its leading
  // spaces removed.
  EXPECT_NE(page.find(".PP\nconverts an image\n"), std::string::npos) << page;
  // A tool with no entry in the README is refused rather than given a page without a purpose.
  EXPECT_THROW(mangen::ToolPage({"storyloom-unknown", 1, "0"}, readme, "usage: unknown\n", "/doc"),
               mangen::EManPageError);
}

}  // namespace
