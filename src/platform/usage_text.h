// The programs' usage, read from the README they are built with, so that
// --help and the README always say the same. For a program P the README
// holds, in a code block, a synopsis whose first line starts with "P "
// (further lines indented), a table whose header's first cell is "`P`
// option", and for storyrun a table headed "`P` key". Each table row is one
// line of the help; backticks are dropped and "\|" stands for "|".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TUsage {
  std::vector<std::string> synopsis;                         ///< the synopsis lines as written
  std::vector<std::pair<std::string, std::string>> options;  ///< option, meaning
  std::vector<std::pair<std::string, std::string>> keys;     ///< key, what it does

  /// "usage: " and the synopsis.
  std::string SynopsisText() const;
  /// The synopsis, then one line per option and per key.
  std::string HelpText() const;
};

/// The usage of `program` as `readme` documents it; empty parts where it has none.
TUsage ReadUsage(std::string_view readme, std::string_view program);

/// The README the programs are built with.
std::string_view ReadmeText();

/// ReadUsage (ReadmeText (), program).
TUsage ProgramUsage(std::string_view program);

}  // namespace platform
