/*
 * Turns the README's Markdown into man(7) pages. SplitSections cuts the text at headings outside
 * fenced code, FindSection picks one section by title, SplitBlocks groups its lines into
 * paragraphs, fenced code, tables, list items and headings, and BlocksToRoff renders each block,
 * with InlineToRoff handling code spans, links and bold. The three page builders put together the
 * title line from Header, a SYNOPSIS from a fenced block or from a tool's usage text, the README's
 * sections, and SeeAlso. A missing section, an unclosed code span or a malformed table throws
 * EManPageError instead of producing a partial page.
 */
#include "manpage.h"

#include <algorithm>

namespace mangen {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Only spaces and tabs are stripped; an all-blank line gives an empty string, which IsBlank relies
// on. For example, "  ab \t" gives a = 2 and b = 3, so the result is "ab".
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }
// Trimming first lets indented fences count, and "```sh" opens a block just as "```" does.
bool IsFence(std::string_view s) { return StartsWith(Trim(s), "```"); }

/// Plain text for roff: the escape character doubled; in code, hyphens are minus signs
/// so that options can be searched for and copied.
std::string Escape(std::string_view s, bool code) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && code)
      out += "\\-";
    else
      out += c;
  }
  return out;
}

/// A text line that starts with a dot or an apostrophe would be read as a request.
std::string TextLine(const std::string& s) {
  // "\&" is a zero-width character, so the line still prints its leading dot or apostrophe as
  // text.
  if (!s.empty() && (s[0] == '.' || s[0] == '\'')) return "\\&" + s + "\n";
  return s + "\n";
}

std::vector<std::string> TableCells(const std::string& row) {
  std::string t = Trim(row);
  // Starting at index 1 skips the leading pipe, and each later pipe outside backticks closes a
  // cell. So "| `a|b` | c |" gives the two cells "`a|b`" and "c".
  if (t.size() < 2 || t.front() != '|' || t.back() != '|') throw EManPageError("not a table row: " + row);
  std::vector<std::string> cells;
  size_t start = 1;
  bool inCode = false;
  for (size_t i = 1; i < t.size(); ++i) {
    if (t[i] == '`') inCode = !inCode;
    if (t[i] == '|' && !inCode) {
      cells.push_back(Trim(std::string_view(t).substr(start, i - start)));
      start = i + 1;
    }
  }
  return cells;
}

bool IsSeparatorRow(const std::vector<std::string>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
    // A separator cell holds only dashes, colons and spaces and may not be empty, as in "---" or
    // ":--:".
    return !c.empty() && c.find_first_not_of("-: ") == std::string::npos;
  });
}

std::string CodeBlock(const std::vector<std::string>& block, bool indent) {
  // The first and last lines of the block are its fences and are skipped. The indented form is for
  // code inside the text, and the plain form is for SYNOPSIS.
  std::string out = indent ? ".PP\n.RS 4\n.nf\n" : ".nf\n";
  for (size_t i = 1; i + 1 < block.size(); ++i) out += TextLine(Escape(block[i], true));
  out += indent ? ".fi\n.RE\n" : ".fi\n";
  return out;
}

std::string Joined(const std::vector<std::string>& lines, size_t first = 0) {
  std::string s;
  for (size_t i = first; i < lines.size(); ++i) {
    std::string t = Trim(lines[i]);
    if (t.empty()) continue;
    if (!s.empty()) s += ' ';
    s += t;
  }
  return s;
}

std::string Header(const TPageHeader& h, const std::string& nameLine) {
  std::string upper = h.name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  // The title line has the upper-cased name and the section, an empty date, "Storyloom VERSION"
  // and a manual title that depends on the section ("Games" for 6).
  return ".TH " + upper + " " + std::to_string(h.section) + " \"\" \"Storyloom " + h.version + "\" \"" +
         (h.section == 6 ? "Games" : "User Commands") + "\"\n.SH NAME\n" + nameLine + "\n";
}

std::string Heading(const std::string& title) { return ".SH " + title + "\n"; }

/// The first fenced code block of a section, and the lines after it.
std::pair<std::vector<std::string>, std::vector<std::string>> SplitAtFirstCode(const TMdSection& s) {
  std::vector<std::string> code, rest;
  for (const std::string& line : s.body) {
    // A fence counts as closing only once code holds at least two lines, so the opening fence
    // alone does not end the block. Lines before the first fence are dropped, and every line after
    // the closing fence goes to rest.
    if (code.size() >= 2 && IsFence(code.back()))
      rest.push_back(line);
    else if (!code.empty() || IsFence(line))
      code.push_back(line);
  }
  if (code.size() < 2 || !IsFence(code.back()))
    throw EManPageError("the README's section \"" + s.title + "\" has no command synopsis");
  return {code, rest};
}

std::string SeeAlso(const std::string& pages, const std::string& docDir) {
  return Heading("SEE ALSO") + TextLine(pages) + ".PP\n" +
         TextLine("How games are made with the tools: " + Escape(docDir, false) + "/making-games.md") + ".br\n" +
         TextLine("The README: " + Escape(docDir, false) + "/README.md");
}

}  // namespace

std::vector<TMdSection> SplitSections(std::string_view markdown) {
  // The first entry collects the text before any heading. Looping while pos <= size keeps a last
  // line that has no newline, and text ending in "\n" adds one empty line.
  std::vector<TMdSection> sections(1);
  bool inCode = false;
  size_t pos = 0;
  while (pos <= markdown.size()) {
    size_t end = markdown.find('\n', pos);
    if (end == std::string_view::npos) end = markdown.size();
    std::string line(markdown.substr(pos, end - pos));
    pos = end + 1;
    if (IsFence(line)) inCode = !inCode;
    // Only a run of '#' followed by a space is a heading, so "#tag" stays text. A "# comment"
    // inside fenced code is not a heading, because inCode is toggled first. "## Keys" gives level
    // 2 and the title "Keys".
    if (!inCode && StartsWith(line, "#")) {
      size_t level = line.find_first_not_of('#');
      if (level != std::string::npos && line[level] == ' ') {
        sections.push_back({int(level), Trim(std::string_view(line).substr(level)), {}});
        continue;
      }
    }
    sections.back().body.push_back(line);
  }
  return sections;
}

const TMdSection& FindSection(const std::vector<TMdSection>& sections, std::string_view title) {
  // Level > 0 skips the untitled opening; when titles repeat, the first one wins.
  for (const TMdSection& s : sections)
    if (s.level > 0 && s.title == title) return s;
  throw EManPageError("the README has no section \"" + std::string(title) + "\"");
}

std::vector<std::vector<std::string>> SplitBlocks(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> blocks;
  std::vector<std::string> current;
  auto close = [&] {
    if (!current.empty()) blocks.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (IsFence(line)) {
      close();
      current.push_back(line);
      // The fenced block is copied up to and including its closing fence; an unclosed fence takes
      // every remaining line.
      for (++i; i < lines.size(); ++i) {
        current.push_back(lines[i]);
        if (IsFence(lines[i])) break;
      }
      close();
    } else if (IsBlank(line)) {
      close();
    } else if (StartsWith(line, "#")) {
      close();
      blocks.push_back({line});
    } else if (StartsWith(line, "- ")) {
      // Each "- " line starts its own block, so the lines after it continue that item until a
      // blank line.
      close();
      current.push_back(line);
    } else if (StartsWith(Trim(line), "|") != (!current.empty() && StartsWith(Trim(current.front()), "|"))) {
      // A table starts or ends without a blank line.
      close();
      current.push_back(line);
    } else {
      current.push_back(line);
    }
  }
  close();
  return blocks;
}

std::string InlineToRoff(std::string_view text) {
  std::string out;
  // Each branch either consumes a whole construct and continues, or falls through so the character
  // is escaped on its own. An unmatched "[", "![" or "**" is therefore printed literally.
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '`') {
      size_t end = text.find('`', i + 1);
      // Only a code span without its end throws, while other unmatched markup stays as it is.
      if (end == std::string_view::npos) throw EManPageError("a code span without its end: " + std::string(text));
      out += "\\fB" + Escape(text.substr(i + 1, end - i - 1), true) + "\\fR";
      i = end + 1;
      continue;
    }
    if (c == '[' || (c == '!' && i + 1 < text.size() && text[i + 1] == '[')) {
      size_t open = c == '!' ? i + 1 : i;
      // A link "[text](url)" keeps only its rendered text, and an image "![alt](src)" keeps its
      // alt text. The first ")" after "](" ends it, so "[a](b) c" gives "a c".
      size_t close = text.find("](", open);
      size_t end = close == std::string_view::npos ? close : text.find(')', close);
      if (end != std::string_view::npos) {
        out += InlineToRoff(text.substr(open + 1, close - open - 1));
        i = end + 1;
        continue;
      }
    }
    if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("**", i + 2);
      if (end != std::string_view::npos) {
        out += "\\fB" + InlineToRoff(text.substr(i + 2, end - i - 2)) + "\\fR";
        i = end + 2;
        continue;
      }
    }
    out += Escape(text.substr(i, 1), false);
    ++i;
  }
  return out;
}

std::string BlocksToRoff(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& block : SplitBlocks(lines)) {
    const std::string first = Trim(block.front());
    if (IsFence(first)) {
      out += CodeBlock(block, true);
    } else if (StartsWith(first, "#")) {
      // The title is the text after the first space, so "### Saving" gives ".SS Saving".
      out += ".SS " + InlineToRoff(Trim(first.substr(first.find(' ')))) + "\n";
    } else if (StartsWith(first, "|")) {
      // The second row must be a separator. Rows from index 2 on are rendered, and the header row
      // is never shown.
      if (block.size() < 2 || !IsSeparatorRow(TableCells(block[1])))
        throw EManPageError("a table without its header: " + first);
      for (size_t r = 2; r < block.size(); ++r) {
        auto cells = TableCells(block[r]);
        if (cells.size() != 2 && cells.size() != 3)
          throw EManPageError("a manual page shows tables of two or three columns only: " + block[r]);
        // A third column (the keys' defaults) follows the meaning in brackets.
        std::string meaning = InlineToRoff(cells[1]);
        if (cells.size() == 3 && !Trim(cells[2]).empty()) meaning += " (" + InlineToRoff(cells[2]) + ")";
        out += ".TP\n" + TextLine(InlineToRoff(cells[0])) + TextLine(meaning);
      }
    } else if (StartsWith(first, "- ")) {
      // Joined merges the item's continuation lines, and substr(2) drops the "- " of its first
      // line.
      out += ".IP \\(bu 2\n" + TextLine(InlineToRoff(Joined(block).substr(2)));
    } else {
      out += ".PP\n" + TextLine(InlineToRoff(Joined(block)));
    }
  }
  return out;
}

std::string StoryRunPage(const TPageHeader& h, std::string_view readme, const std::string& docDir) {
  const auto sections = SplitSections(readme);
  // The opening's paragraphs from the one that introduces the program; the screenshots'
  // table is for the web page and the software centre.
  std::vector<std::string> description;
  std::string summary;
  // The opening: the text under the title, before the first section.
  std::vector<std::string> opening = sections.front().body;
  // When the README begins with a level-1 title, the text under that title also belongs to the
  // opening.
  if (sections.size() > 1 && sections[1].level == 1)
    opening.insert(opening.end(), sections[1].body.begin(), sections[1].body.end());
  for (const auto& block : SplitBlocks(opening)) {
    // Blocks before the one starting "`StoryRun` plays" are skipped, because summary is still
    // empty. The summary is that paragraph after "`StoryRun` " up to its first colon, so
    // "`StoryRun` plays games: ..." gives "plays games". With no colon the whole rest is kept.
    if (summary.empty() && StartsWith(block.front(), "`StoryRun` plays")) {
      std::string first = Joined(block);
      summary = first.substr(std::string("`StoryRun` ").size());
      summary = summary.substr(0, summary.find(':'));
    }
    if (summary.empty() || StartsWith(Trim(block.front()), "|")) continue;
    description.insert(description.end(), block.begin(), block.end());
    // The empty line keeps the copied blocks apart when BlocksToRoff splits them again.
    description.push_back("");
  }
  if (summary.empty()) throw EManPageError("the README's opening has no paragraph starting \"`StoryRun` plays\"");

  const auto [synopsis, options] = SplitAtFirstCode(FindSection(sections, "Command line"));
  std::string page = Header(h, h.name + " \\- " + InlineToRoff(summary));
  page += Heading("SYNOPSIS") + CodeBlock(synopsis, false);
  page += Heading("DESCRIPTION") + BlocksToRoff(description);
  page += Heading("OPTIONS") + BlocksToRoff(options);
  page += Heading("INPUT SCRIPTS") + BlocksToRoff(FindSection(sections, "Input scripts").body);
  page += Heading("KEYS") + BlocksToRoff(FindSection(sections, "Keys").body);
  page += Heading("FILES") + BlocksToRoff(FindSection(sections, "Settings").body);
  page += Heading("PLAYING OTHER GAMES") + BlocksToRoff(FindSection(sections, "Playing other games").body);
  page += SeeAlso("\\fBstoryloom-setup\\fR(6), \\fBstoryloom-lcftool\\fR(1), \\fBstoryloom-playbot\\fR(1)", docDir);
  return page;
}

std::string SetupPage(const TPageHeader& h, std::string_view readme, const std::string& docDir) {
  const auto sections = SplitSections(readme);
  const auto [synopsis, rest] = SplitAtFirstCode(FindSection(sections, "Installer and uninstaller"));
  const auto& opening = FindSection(sections, "Installer and uninstaller").body;
  std::string page =
      Header(h, "storyloom-setup, storyloom-scrubber \\- install a game from its distribution medium, and remove it");
  page += Heading("SYNOPSIS") + CodeBlock(synopsis, false);
  // The section's opening paragraph (before the synopsis) and everything after it.
  std::vector<std::string> before;
  // The lines before the section's first fence become the opening part of the description.
  for (const std::string& line : opening) {
    if (IsFence(line)) break;
    before.push_back(line);
  }
  page += Heading("DESCRIPTION") + BlocksToRoff(before) + BlocksToRoff(rest);
  page += SeeAlso("\\fBstoryrun\\fR(6)", docDir);
  return page;
}

std::string ToolPage(const TPageHeader& h, std::string_view readme, std::string_view usage, const std::string& docDir) {
  const auto sections = SplitSections(readme);
  const TMdSection& install = FindSection(sections, "Installing system-wide");
  std::string what;
  for (const std::string& line : install.body) {
    if (!StartsWith(Trim(line), "|")) continue;
    auto cells = TableCells(line);
    // The matching row has the installed name in backticks as its first cell, such as
    // "`storyloom-lcftool`". When several rows match, the last one wins.
    if (cells.size() == 2 && cells[0] == "`" + h.name + "`") what = cells[1];
  }
  if (what.empty()) throw EManPageError("the README's tool table has no line for " + h.name);
  // The bare name is what follows the first hyphen, so "storyloom-lcftool" gives "lcftool".
  // Without a hyphen, npos + 1 wraps to 0 and the whole name is kept.
  const std::string bare = h.name.substr(h.name.find('-') + 1);

  // The tool's usage lines name it by its bare name; other lines explain.
  std::vector<std::string> synopsis = {"```"}, notes;
  std::string_view rest = usage;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::string t = Trim(line);
    // With "usage: " removed and indentation trimmed, both "usage: lcftool dump FILE" and an
    // indented "lcftool pack ..." match the bare name. They become "storyloom-lcftool dump FILE"
    // and so on. Every other non-empty line goes into notes, which are joined into one paragraph.
    if (StartsWith(t, "usage: ")) t = Trim(t.substr(7));
    if (StartsWith(t, bare + " "))
      synopsis.push_back(h.name + t.substr(bare.size()));
    else if (!t.empty())
      notes.push_back(t);
  }
  // synopsis already holds the opening fence, so a size below two means no usage line matched. The
  // fences are there because CodeBlock skips a block's first and last lines.
  if (synopsis.size() < 2) throw EManPageError(h.name + ": the tool printed no usage line");
  synopsis.push_back("```");

  std::string page = Header(h, h.name + " \\- " + InlineToRoff(what));
  page += Heading("SYNOPSIS") + CodeBlock(synopsis, false);
  // The name is escaped as code, so its hyphen is set as a minus sign and can be searched for.
  page += Heading("DESCRIPTION") + ".PP\n\\fB" + Escape(h.name, true) + "\\fR " + InlineToRoff(what) + ".\n";
  if (!notes.empty()) page += ".PP\n" + TextLine(InlineToRoff(Joined(notes)));
  page += SeeAlso("\\fBstoryrun\\fR(6)", docDir);
  return page;
}

}  // namespace mangen
