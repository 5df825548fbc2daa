/*
 * Implements the windowless setup interface: every box or question is printed as one line on the
 * error stream, and Answered settles each question from the yes flag or from one line of input.
 */
#include "setup/headless_ui.h"

#include <string>

namespace setup {

bool THeadlessUi::Answered(const std::string& text) {
  std::fprintf(err_, "%s\n", text.c_str());
  if (yes_) return true;
  std::string line;
  // Reads up to the newline or end of input, so an empty stream gives an empty line and thus
  // No/Cancel.
  for (int c; (c = std::fgetc(in_)) != EOF && c != '\n';) line += static_cast<char>(c);
  // Only these exact spellings count as consent; "Yes" or " y" do not.
  return line == "y" || line == "Y" || line == "yes" || line == "ok" || line == "OK";
}

// The headless form always names its base path (--target): no dialog to show.
bool THeadlessUi::FirstDialog(TFirstDialog&) { return false; }

Answer THeadlessUi::AskOkCancel(const std::string& text) { return Answered(text) ? Answer::Ok : Answer::Cancel; }

bool THeadlessUi::AskYesNo(const std::string& caption, const std::string& text) {
  return Answered(caption + ": " + text);
}

void THeadlessUi::Information(const std::string& text) { std::fprintf(err_, "%s\n", text.c_str()); }
void THeadlessUi::Error(const std::string& text) { std::fprintf(err_, "%s\n", text.c_str()); }
void THeadlessUi::Note(const std::string& text) { std::fprintf(err_, "%s\n", text.c_str()); }

}  // namespace setup
