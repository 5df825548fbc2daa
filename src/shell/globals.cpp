/*
 * Keeps one TShellGlobals for the process, built on first use; ResetShellGlobals assigns a fresh
 * value, so references taken from Shell() stay valid while every field returns to its default.
 */
#include "shell/globals.h"

namespace shell {

TShellGlobals& Shell() {
  static TShellGlobals globals;
  return globals;
}

void ResetShellGlobals() { Shell() = TShellGlobals{}; }

const std::string& Word(size_t position) {
  static const std::string empty;
  const auto& words = Shell().Words;
  // Positions start at 1, so with two words both Word(3) and Word(0) return the shared empty
  // string.
  return position >= 1 && position <= words.size() ? words[position - 1] : empty;
}

void ApplyCommandWords(TShellGlobals& g, const std::vector<std::string>& words) {
  g.Words = words;
  auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
  // Every comparison is exact and case-sensitive.
  g.BattleTestMode = word(0) == "BattleTest";
  g.TestPlayMode = g.BattleTestMode || word(0) == "TestPlay";
  g.ShowLogos = !g.TestPlayMode;
  g.ShowTitle = word(1) != "HideTitle";
}

bool WordsAskForWindow(const std::vector<std::string>& words) { return words.size() >= 3 && words[2] == "Window"; }

std::string LastPathComponent(const std::string& folderWithSlash) {
  std::string s = folderWithSlash;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

}  // namespace shell
