// A fresh machine for installer tests: its own data home, temporary folder,
// settings file and home folder under one scratch folder, a medium folder,
// and a user interface that answers from the test.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "setup/installer.h"
#include "setup/setup_places.h"
#include "setup/setup_ui.h"
#include "support/lha_writer.h"
#include "support/test_paths.h"

namespace setuptest {

namespace fs = std::filesystem;

/// "ソード" in Shift-JIS: its first character's second byte is 0x5C ("\").
inline const std::string kSjisTitle = "\x83\x5C\x81\x5B\x83\x68";
inline const std::string kUtf8Title = "ソード";

/// Answers every question from the test and keeps a log of what was shown.
class TScriptedUi final : public setup::ISetupUi {
 public:
  std::vector<std::string> log;
  std::function<setup::Answer(const std::string&)> onOkCancel = [](const std::string&) { return setup::Answer::Ok; };
  bool yes = true;
  bool waits = true;
  bool abortCopies = false;
  bool firstDialogOk = true;
  setup::TFirstDialog seen;  ///< the first dialog as it was shown

  void Show() override { log.push_back("show"); }
  bool FirstDialog(setup::TFirstDialog& d) override {
    seen = d;
    log.push_back("dialog");
    return firstDialogOk;
  }
  setup::Answer AskOkCancel(const std::string& text) override {
    log.push_back("ask " + text);
    return onOkCancel(text);
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    log.push_back("yesno " + caption + " " + text);
    return yes;
  }
  void Information(const std::string& text) override { log.push_back("info " + text); }
  void Error(const std::string& text) override { log.push_back("error " + text); }
  void Note(const std::string& text) override { log.push_back("note " + text); }
  void SetBusy(bool) override {}
  void BeginCopy(const std::string&) override {}
  bool CopyProgress(uint64_t, uint64_t) override { return !abortCopies; }
  void EndCopy() override {}
  bool WaitsForMedium() const override { return waits; }
  std::vector<std::string> mediumAnswers;  ///< folders chosen in turn; then the user cancels
  std::string ChooseMediumFolder() override {
    log.push_back("medium?");
    if (mediumAnswers.empty()) return {};
    std::string answer = mediumAnswers.front();
    mediumAnswers.erase(mediumAnswers.begin());
    return answer;
  }

  /// The log lines that start with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

struct TSetupWorld {
  testsupport::TempDir root;
  setup::TSetupPlaces places;
  std::string medium;
  std::string base;  ///< the base path the tests install under

  TSetupWorld() {
    places.dataHome = root.str() + "data/";
    places.tempFolder = root.str() + "tmp/";
    places.settingsPath = root.str() + "config/storyloom/settings.ini";
    places.homeFolder = root.str() + "home/";
    places.programFolder = "/usr/games/bin/";
    medium = root.str() + "medium/";
    base = root.str() + "games/";
    for (const auto& f : {places.dataHome, places.tempFolder, places.homeFolder, medium, base})
      fs::create_directories(f);
  }

  void WriteIni(const std::string& project, const std::string& title, int disks) const {
    testsupport::WriteFile(medium + "Setup.ini", "[Setup]\r\nProjectName=" + project + "\r\nGameTitle=" + title +
                                                     "\r\nDiskNumber=" + std::to_string(disks) + "\r\n");
  }

  /// The medium with the archive whole (disks 0) or cut into `disks` pieces.
  void WriteMedium(const std::string& project, const std::string& title, const std::string& archive, int disks = 0) {
    WriteIni(project, title, disks);
    if (disks == 0) {
      testsupport::WriteFile(medium + project + ".lzh", archive);
      return;
    }
    size_t step = (archive.size() + disks - 1) / disks;
    for (int k = 1; k <= disks; ++k) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%.3d", k);
      size_t from = std::min(archive.size(), step * (k - 1));
      testsupport::WriteFile(medium + project + suffix, archive.substr(from, step));
    }
  }

  setup::SetupOutcome Install(TScriptedUi& ui, bool shortcut, bool entry) const {
    setup::TInstallChoices c;
    c.target = base;
    c.shortcut = shortcut;
    c.uninstallEntry = entry;
    return setup::RunSetup(ui, places, medium, c);
  }

  /// True when the temporary folder holds nothing (the installer's own is gone).
  bool TempIsEmpty() const { return fs::is_empty(places.tempFolder); }
};

/// A small game: two files in folders, one at the top.
inline std::vector<testsupport::TLhaItem> GameItems(const std::string& method = "-lh0-") {
  return {
      {"StoryRun.ini", "[StoryRun]\r\nGameTitle=x\r\n", method, std::nullopt, ""},
      {"Map/", "", "-lh0-", std::nullopt, ""},
      {"Map/Map0001.lmu", std::string(3000, 'm') + "end", method, std::nullopt, ""},
      {"Music/Theme.mid", "MThd and more", method, 0644u, ""},
  };
}

}  // namespace setuptest
