// The headless form: no window. Boxes go to standard error; questions are
// answered by --yes, else by a line of standard input ("y", "yes", "ok" for
// Yes/OK; anything else, or the end of input, for No/Cancel).
#pragma once

#include <cstdio>

#include "setup/setup_ui.h"

namespace setup {

class THeadlessUi final : public ISetupUi {
 public:
  THeadlessUi(bool yes, std::FILE* in, std::FILE* err) : yes_(yes), in_(in), err_(err) {}
  void Show() override {}
  bool FirstDialog(TFirstDialog& dialog) override;
  Answer AskOkCancel(const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void Information(const std::string& text) override;
  void Error(const std::string& text) override;
  void Note(const std::string& text) override;
  void SetBusy(bool) override {}
  void BeginCopy(const std::string&) override {}
  bool CopyProgress(uint64_t, uint64_t) override { return true; }
  void EndCopy() override {}
  bool WaitsForMedium() const override { return false; }
  /// Headless runs install from the folder named or the current one; nobody is asked.
  std::string ChooseMediumFolder() override { return {}; }

 private:
  bool Answered(const std::string& text);
  bool yes_;
  std::FILE* in_;
  std::FILE* err_;
};

}  // namespace setup
