/*
 * Builds command-line help text from readme text. ReadUsage splits the text into lines and takes
 * the synopsis from the first fenced code line that starts with the program name and a space, plus
 * the indented lines after it. It reads options and keys from the first tables whose header cell
 * is "<program> option" or "<program> key". HelpText prints the synopsis and then each table,
 * padding every name to the widest one.
 */
#include "platform/usage_text.h"

#include <algorithm>

namespace platform {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Dropping a trailing CR makes CRLF and LF files give the same lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A last line without a newline is still added, and a final newline adds no empty line because
    // the loop stops when the text is empty.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Only spaces are trimmed; tabs stay in the cell.
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

/// The cells of a table row, without backticks; "|" inside backticks or
/// written "\|" belongs to the cell.
std::vector<std::string> Cells(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  bool code = false;
  for (size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (c == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (c == '`') {
      code = !code;
    } else if (c == '|' && !code) {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(Trim(cell));
  // A row starts and ends with "|": drop the empty cells outside them.
  if (!cells.empty() && cells.front().empty()) cells.erase(cells.begin());
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

bool IsTableRow(std::string_view line) { return !line.empty() && line.front() == '|'; }

/// The rows (first two cells) of the table whose header's first cell is `title`.
std::vector<std::pair<std::string, std::string>> TableRows(const std::vector<std::string_view>& lines,
                                                           const std::string& title) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // Only the first row of a block of table rows can be a header, so a data row whose first cell
    // matches the title is never taken for one.
    if (!IsTableRow(lines[i]) || (i > 0 && IsTableRow(lines[i - 1]))) continue;
    const std::vector<std::string> header = Cells(lines[i]);
    if (header.empty() || header[0] != title) continue;
    // Starts two rows below the header to skip the "|---|" separator row.
    for (size_t r = i + 2; r < lines.size() && IsTableRow(lines[r]); ++r) {
      std::vector<std::string> cells = Cells(lines[r]);
      // Short rows are padded so cells[1] exists: "| -v |" gives ("-v", "").
      cells.resize(std::max<size_t>(cells.size(), 2));
      // A third column (the keys' defaults) follows the meaning in brackets.
      std::string meaning = cells[1];
      if (cells.size() > 2 && !cells[2].empty()) meaning += " (" + cells[2] + ")";
      rows.emplace_back(cells[0], meaning);
    }
    // Only the first matching table is read.
    break;
  }
  return rows;
}

void AppendTable(std::string& text, const char* heading, const std::vector<std::pair<std::string, std::string>>& rows) {
  if (rows.empty()) return;
  size_t width = 0;
  for (const auto& [name, meaning] : rows) width = std::max(width, name.size());
  text += "\n";
  text += heading;
  text += "\n";
  for (const auto& [name, meaning] : rows) {
    // Meanings start two columns after the widest name: with "-v" and "--help" (width 6), "-v" is
    // followed by 6 spaces.
    text += "  " + name + std::string(width - name.size() + 2, ' ') + meaning;
    text += "\n";
  }
}

}  // namespace

std::string TUsage::SynopsisText() const {
  std::string text;
  // "usage: " and the seven-space indent are the same length, so continuation lines line up.
  for (size_t i = 0; i < synopsis.size(); ++i) text += (i == 0 ? "usage: " : "       ") + synopsis[i] + "\n";
  return text;
}

std::string TUsage::HelpText() const {
  std::string text = SynopsisText();
  AppendTable(text, "options:", options);
  AppendTable(text, "keys:", keys);
  return text;
}

TUsage ReadUsage(std::string_view readme, std::string_view program) {
  const std::vector<std::string_view> lines = Lines(readme);
  TUsage usage;
  const std::string start = std::string(program) + " ";
  bool code = false;
  for (size_t i = 0; i < lines.size() && usage.synopsis.empty(); ++i) {
    if (lines[i].starts_with("```")) {
      code = !code;
      continue;
    }
    // Requiring a space after the name keeps a different program whose name merely starts with
    // this one from matching.
    if (!code || !lines[i].starts_with(start)) continue;
    usage.synopsis.emplace_back(lines[i]);
    // Continuation lines must start with a space. The outer loop then ends because the synopsis is
    // no longer empty.
    for (size_t k = i + 1; k < lines.size() && lines[k].starts_with(" "); ++k) usage.synopsis.emplace_back(lines[k]);
  }
  usage.options = TableRows(lines, std::string(program) + " option");
  usage.keys = TableRows(lines, std::string(program) + " key");
  return usage;
}

TUsage ProgramUsage(std::string_view program) { return ReadUsage(ReadmeText(), program); }

}  // namespace platform
