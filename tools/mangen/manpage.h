// Manual pages written from the README, so that what `man` shows and what the README says
// cannot drift apart: the README's sections become the page's sections, its tables of
// options become tagged paragraphs, and a section the page needs but the README lacks
// stops the build.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mangen {

/// A part of the README the page needs is missing or has a form the page cannot show.
class EManPageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One heading of a Markdown text with the lines below it up to the next heading of the
/// same or a higher level (deeper headings stay in `body`). The text before the first
/// heading is the section of level 0 with an empty title.
struct TMdSection {
  int level = 0;
  std::string title;
  std::vector<std::string> body;
};

std::vector<TMdSection> SplitSections(std::string_view markdown);

/// The section titled `title` (at any level); throws when there is none.
const TMdSection& FindSection(const std::vector<TMdSection>& sections, std::string_view title);

/// Markdown blocks (paragraphs, fenced code, two-column tables, "- " lists and deeper
/// headings) as man(7) requests. Code spans become bold.
std::string BlocksToRoff(const std::vector<std::string>& lines);

/// One line of running text with its code spans in bold and links as their text.
std::string InlineToRoff(std::string_view text);

/// The blocks of `lines` split at blank lines, keeping fenced code and lists whole.
std::vector<std::vector<std::string>> SplitBlocks(const std::vector<std::string>& lines);

struct TPageHeader {
  std::string name;     ///< e.g. "storyrun"
  int section = 1;      ///< 1 for tools, 6 for games
  std::string version;  ///< e.g. "0.1.0"
};

/// The pages of the project. `readme` is the README's text; `usage` is what a tool prints
/// when started without arguments (tool pages only; empty otherwise); `docDir` is where the
/// documentation is installed.
std::string StoryRunPage(const TPageHeader& h, std::string_view readme, const std::string& docDir);
std::string SetupPage(const TPageHeader& h, std::string_view readme, const std::string& docDir);
/// A tool installed as `storyloom-<bare>`: its line of the README's tool table and its own
/// usage text, with the bare name replaced by the installed one.
std::string ToolPage(const TPageHeader& h, std::string_view readme, std::string_view usage, const std::string& docDir);

}  // namespace mangen
