// What the installer and the uninstaller ask of their user interface. The
// GTK windows answer it on a desktop; the headless form answers from the
// command line and writes its boxes to standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

/// The first dialog's fields: labels going in, the choices coming out.
struct TFirstDialog {
  std::string label1;    ///< "... をインストールします。" (UTF-8)
  std::string label2;    ///< "指定されたパスの下に「...」フォルダを作成します。" (UTF-8)
  std::string basePath;  ///< proposed, then chosen; absolute, ending in "/"
  bool shortcut = false;
  bool uninstallEntry = false;
  std::vector<std::string> madeFolders;  ///< folders created for a base path while it was open, outermost first
};

enum class Answer { Ok, Cancel };

class ISetupUi {
 public:
  virtual ~ISetupUi() = default;
  /// The installer's windows appear (the backdrop). Nothing is shown
  /// before: a medium without a usable project ends with no window at all.
  virtual void Show() = 0;
  /// Shows the first dialog; false when the user cancelled it.
  virtual bool FirstDialog(TFirstDialog& dialog) = 0;
  /// OK/Cancel question (disk prompts).
  virtual Answer AskOkCancel(const std::string& text) = 0;
  /// Yes/No question with its own caption; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  virtual void Information(const std::string& text) = 0;
  virtual void Error(const std::string& text) = 0;
  /// One line for whoever watches the terminal (reasons behind an abort).
  virtual void Note(const std::string& text) = 0;
  /// Hourglass cursor while true.
  virtual void SetBusy(bool busy) = 0;
  /// The progress window while files are copied: Begin shows it, Progress
  /// updates it and returns false when the user aborted the copy, End hides it.
  virtual void BeginCopy(const std::string& what) = 0;
  virtual bool CopyProgress(uint64_t done, uint64_t total) = 0;
  virtual void EndCopy() = 0;
  /// Asks for the folder of the medium to install from; empty when the user cancelled.
  virtual std::string ChooseMediumFolder() = 0;
  /// True when a disk prompt is repeated until the piece is there; the
  /// headless form gives up instead once a prompt has not brought it.
  virtual bool WaitsForMedium() const = 0;
};

}  // namespace setup
