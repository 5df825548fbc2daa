// The runtime shell's process-wide values and objects, reached through one
// place so that a test can build a fresh world and throw it away.
#pragma once

#include <string>
#include <vector>

namespace platform {
struct Platform;
}
namespace gfx {
class TLumenDraw;
}
class TMultiInput;

namespace shell {

struct TShellGlobals {
  std::string GameFolder;      ///< the game's folder, ending in "/"
  std::string GameFolderName;  ///< its last path component
  bool BattleTestMode = false;
  bool TestPlayMode = false;
  bool ShowLogos = true;
  bool ShowTitle = true;
  bool ExeReadOnly = false;    ///< the game folder is not writable: saves go to the documents folder
  std::vector<std::string> Words;  ///< positional command-line words

  platform::Platform* Platform = nullptr;
  gfx::TLumenDraw* LumenDraw = nullptr;
  TMultiInput* MultiInput = nullptr;
};

TShellGlobals& Shell();
/// Puts every value back to its start (tests).
void ResetShellGlobals();

/// A command-line word by 1-based position; "" when missing.
const std::string& Word(size_t position);

/// Applies the positional words: test modes, title and logos.
void ApplyCommandWords(TShellGlobals& g, const std::vector<std::string>& words);

/// The screen mode the third word asks for: "Window" starts in a window.
bool WordsAskForWindow(const std::vector<std::string>& words);

/// Folder-name helpers used by start-up.
std::string LastPathComponent(const std::string& folderWithSlash);

}  // namespace shell
