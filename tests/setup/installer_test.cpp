// The installer's steps with a scripted user: the medium whole and in
// pieces, the disk prompts, cancelling, damage, the options, installing
// twice, and the names and paths it refuses.
#include "setup/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "platform/ini_file.h"
#include "setup/setup_texts.h"
#include "setup_world.h"

namespace {

using namespace setuptest;
using setup::SetupOutcome;

// Joins the base path with the project name used by every medium here, so a base of root +
// "games/" gives root + "games/Quest/", the same prefix that Tree's relative keys show as
// "games/Quest/".
std::string InstallFolder(const TSetupWorld& w) { return w.base + "Quest/"; }

void ExpectGameInstalled(const TSetupWorld& w) {
  const std::string dir = InstallFolder(w);
  EXPECT_EQ(testsupport::ReadFile(dir + "Map/Map0001.lmu"), std::string(3000, 'm') + "end");
  EXPECT_EQ(testsupport::ReadFile(dir + "Music/Theme.mid"), "MThd and more");
  EXPECT_TRUE(fs::exists(dir + "StoryRun.ini"));
}

// Passing "-lh5-" to GameItems packs the items with that method. A whole archive needs no disk
// prompt, so the log must have no "ask" line, and it must end with the completion notice.
TEST(Installer, WholeArchiveInstallsWithoutPrompts) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems("-lh5-")));
  TScriptedUi ui;
  ASSERT_EQ(w.Install(ui, false, false), SetupOutcome::Installed);
  ExpectGameInstalled(w);
  EXPECT_TRUE(ui.Lines("ask").empty());
  EXPECT_EQ(ui.log.back(), std::string("info ") + setup::texts::kCompleted);
  EXPECT_TRUE(w.TempIsEmpty());
}

// With three pieces, piece 1 is read without a prompt, and only the later pieces ask for their
// disk, in order.
TEST(Installer, ThreePiecesPromptForDisksTwoAndThreeOnly) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()), 3);
  TScriptedUi ui;
  ASSERT_EQ(w.Install(ui, false, false), SetupOutcome::Installed);
  ExpectGameInstalled(w);
  EXPECT_EQ(ui.Lines("ask"), (std::vector<std::string>{"ask 2 枚目のゲームディスクを入れてください。",
                                                       "ask 3 枚目のゲームディスクを入れてください。"}));
  EXPECT_TRUE(w.TempIsEmpty());
}

TEST(Installer, MissingPiecesAreAskedForUntilTheyComeOrTheUserCancels) {
  struct Case {
    const char* what;
    int missing;           ///< the piece not on the medium at first
    bool insertWhenAsked;  ///< the user puts it there at the first prompt
    bool waits;            ///< prompts repeat (windows) or give up (headless)
    SetupOutcome outcome;
    std::vector<std::string> asks;
  } cases[] = {
      {"piece 1 is asked for like any disk",
       1,
       true,
       true,
       SetupOutcome::Installed,
       {"ask 1 枚目のゲームディスクを入れてください。", "ask 2 枚目のゲームディスクを入れてください。"}},
      {"piece 2 asked again while missing",
       2,
       false,
       true,
       SetupOutcome::Aborted,
       {"ask 2 枚目のゲームディスクを入れてください。", "ask 2 枚目のゲームディスクを入れてください。"}},
      {"headless gives up after one prompt",
       2,
       false,
       false,
       SetupOutcome::Aborted,
       {"ask 2 枚目のゲームディスクを入れてください。"}},
  };
  // Each case gets a fresh world with two pieces and then deletes one piece, keeping its bytes.
  // For missing = 2 the file is medium + "Quest.002".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSetupWorld w;
    w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()), 2);
    const std::string piece = w.medium + "Quest.00" + std::to_string(c.missing);
    const std::string saved = testsupport::ReadFile(piece);
    fs::remove(piece);
    TScriptedUi ui;
    ui.waits = c.waits;
    int asked = 0;
    // Counts prompts, and if the case says so, puts the piece back at the first one. For "asked
    // again while missing", the first prompt answers Ok, the piece is still absent and waiting is
    // on, so a second prompt comes; asked is now 2, so it answers Cancel and the run aborts. In
    // the headless case the run gives up after the first Ok.
    ui.onOkCancel = [&](const std::string&) {
      ++asked;
      if (c.insertWhenAsked) testsupport::WriteFile(piece, saved);
      // The second prompt for the same disk is cancelled.
      return asked >= 2 && !c.insertWhenAsked ? setup::Answer::Cancel : setup::Answer::Ok;
    };
    // Every path out, installed or aborted, must leave the temporary folder empty.
    EXPECT_EQ(w.Install(ui, false, false), c.outcome);
    EXPECT_EQ(ui.Lines("ask"), c.asks);
    EXPECT_TRUE(w.TempIsEmpty());
  }
}

// Cancelling at the disk 3 prompt, with both options chosen, must leave no install folder and no
// applications folder behind.
TEST(Installer, CancelAtADiskPromptAbortsAndLeavesNothing) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()), 3);
  TScriptedUi ui;
  ui.onOkCancel = [](const std::string& text) {
    return text.find("3 枚目") != std::string::npos ? setup::Answer::Cancel : setup::Answer::Ok;
  };
  EXPECT_EQ(w.Install(ui, true, true), SetupOutcome::Aborted);
  EXPECT_EQ(ui.log.back(), std::string("error ") + setup::texts::kAborted);
  EXPECT_FALSE(fs::exists(InstallFolder(w)));
  EXPECT_FALSE(fs::exists(w.places.ApplicationsFolder()));
  EXPECT_TRUE(w.TempIsEmpty());
}

// abortCopies makes the scripted user stop the copy. The log must then hold exactly one error
// line, the abort text.
TEST(Installer, AbortedCopyAbortsTheInstallation) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()));
  TScriptedUi ui;
  ui.abortCopies = true;
  EXPECT_EQ(w.Install(ui, false, false), SetupOutcome::Aborted);
  EXPECT_EQ(ui.Lines("error"), std::vector<std::string>{std::string("error ") + setup::texts::kAborted});
  EXPECT_TRUE(w.TempIsEmpty());
}

// Turning the first "MThd" into 'X' damages the packed data of one file. Two more archives carry
// an absolute path and a symbolic link to a system file.
TEST(Installer, DamagedOrEscapingArchivesAbort) {
  std::string damaged = testsupport::MakeLhaArchive(GameItems());
  damaged[damaged.find("MThd")] = 'X';
  auto escaping = GameItems();
  escaping.push_back({"/tmp/escaped-by-setup-test", "x", "-lh0-", std::nullopt, ""});
  auto linking = GameItems();
  linking.push_back({"Music/Link", "", "-lh0-", 0777u, "/etc/passwd"});
  // Each archive runs in a fresh world. Whatever the failure, the run ends in Aborted, and no
  // install record file is written.
  for (const std::string& archive : {damaged, testsupport::MakeLhaArchive(escaping),
                                     testsupport::MakeLhaArchive(linking), std::string("not an archive")}) {
    TSetupWorld w;
    w.WriteMedium("Quest", kSjisTitle, archive);
    TScriptedUi ui;
    EXPECT_EQ(w.Install(ui, true, true), SetupOutcome::Aborted);
    EXPECT_EQ(ui.log.back(), std::string("error ") + setup::texts::kAborted);
    EXPECT_FALSE(fs::exists(InstallFolder(w) + setup::kRecordName));
    EXPECT_TRUE(w.TempIsEmpty());
  }
  // Checked after the loop so that an entry with an absolute path never landed outside the install
  // folder in any run.
  EXPECT_FALSE(fs::exists("/tmp/escaped-by-setup-test"));
}

/// Every path below a folder with its content ("" for folders), to compare before and after.
std::map<std::string, std::string> Tree(const fs::path& root) {
  // Keys are paths relative to the root. Folders map to "", so an empty folder that is made or
  // removed still changes the map.
  std::map<std::string, std::string> all;
  // A missing root gives an empty map, so "absent before and after" compares equal.
  if (!fs::exists(root)) return all;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
    all[fs::relative(e.path(), root).string()] = e.is_regular_file() ? testsupport::ReadFile(e.path()) : "";
  return all;
}

TEST(Installer, AnAbortedInstallationTakesAwayWhatItMadeAndNothingElse) {
  // The abort text for a DiskNumber that does not fit the medium adds this explanation, with the
  // value from Setup.ini in parentheses. The two strings differ only in that value.
  const std::string meaning0 =
      "Setup.ini の DiskNumber（0）は、0 ならアーカイブ全体（.lzh）1 つ、N なら N 個に分けたアーカイブ（.001 "
      "から）を表します。";
  const std::string meaning1 =
      "Setup.ini の DiskNumber（1）は、0 ならアーカイブ全体（.lzh）1 つ、N なら N 個に分けたアーカイブ（.001 "
      "から）を表します。";
  struct Case {
    const char* what;
    bool newBase;        ///< the base path is made by this run (two folders deep)
    bool oldSettings;    ///< a settings file with values of its own was there
    bool oldInstall;     ///< the install folder was there, with a save in it
    int disks;           ///< DiskNumber in the ini
    std::string medium;  ///< "whole", "pieces" or "damaged"
    std::string abortText;
  } cases[] = {
      {"DiskNumber 1 with only the whole archive, on a new machine", true, false, false, 1, "whole",
       std::string(setup::texts::kAborted) + "\n" + meaning1},
      {"DiskNumber 0 with only pieces", false, true, false, 0, "pieces",
       std::string(setup::texts::kAborted) + "\n" + meaning0},
      {"a damaged archive, unpacked into a new install folder", false, true, false, 0, "damaged",
       setup::texts::kAborted},
      {"a damaged archive over an earlier installation", false, true, true, 0, "damaged", setup::texts::kAborted},
      {"a damaged archive into a new base", true, false, false, 0, "damaged", setup::texts::kAborted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSetupWorld w;
    std::string damaged = testsupport::MakeLhaArchive(GameItems());
    damaged[damaged.find("MThd")] = 'X';
    const std::string archive = c.medium == "damaged" ? damaged : testsupport::MakeLhaArchive(GameItems());
    // "pieces" writes two pieces; otherwise 0 gives the whole archive.
    w.WriteMedium("Quest", kSjisTitle, archive, c.medium == "pieces" ? 2 : 0);
    // Writes the ini again with the case's DiskNumber, so in the first two cases the ini and the
    // medium disagree.
    w.WriteIni("Quest", kSjisTitle, c.disks);
    // The file holds a path of its own and the shortcut option switched off, so the check below
    // can tell what the run kept and what it rewrote.
    if (c.oldSettings)
      testsupport::WriteFile(w.places.settingsPath,
                             "[Software\\Orvane\\Storyloom]\r\nRuntimePackagePath=/pkg\r\n"
                             "RegisterProgramOption=0\r\n");
    if (c.oldInstall) testsupport::WriteFile(InstallFolder(w) + "Save01.lsd", "the player's save");
    // Snapshot of everything under the root, taken before the run and compared with the one taken
    // after.
    auto before = Tree(w.root.path());
    setup::TInstallChoices choices;
    // A new base two folders below the root, so the run must remove both folders it made.
    choices.target = c.newBase ? w.root.str() + "new/games" : w.base;
    choices.shortcut = choices.uninstallEntry = true;
    TScriptedUi ui;
    ui.waits = false;  // headless: one prompt for a missing piece, then the abort
    EXPECT_EQ(setup::RunSetup(ui, w.places, w.medium, choices), SetupOutcome::Aborted);
    EXPECT_EQ(ui.log.back(), "error " + c.abortText);
    auto after = Tree(w.root.path());
    // The old path survives, and RegisterProgramOption becomes "1" from this run's choices. The
    // settings file is then taken out of both snapshots, so the rest of the tree can be compared
    // exactly.
    if (c.oldSettings) {
      // A settings file that was there keeps the options, as the next run's proposal.
      auto settings = platform::TIniFile::Load(w.places.settingsPath);
      EXPECT_EQ(settings.Read(setup::kSettingsKey, "RuntimePackagePath"), "/pkg");
      EXPECT_EQ(settings.Read(setup::kSettingsKey, "RegisterProgramOption"), "1");
      after.erase("config/storyloom/settings.ini");
      auto expected = before;
      expected.erase("config/storyloom/settings.ini");
      before = expected;
    }
    // Files that were already in the old install folder must be unchanged. Only entries under
    // games/Quest/ that did not exist before are dropped from the comparison.
    if (c.oldInstall) {
      // What was unpacked into a folder that was there before stays with it.
      EXPECT_EQ(after["games/Quest/Save01.lsd"], "the player's save");
      std::erase_if(after, [&](const auto& entry) {
        return entry.first.rfind("games/Quest/", 0) == 0 && !before.contains(entry.first);
      });
    }
    EXPECT_EQ(after, before) << "everything else as it was before the run";
  }
}

// The install folder is a symbolic link to another folder. The run must abort and write nothing
// into the link's target.
TEST(Installer, InstallFolderThatIsALinkIsNotWrittenThrough) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()));
  fs::create_directories(w.root.path() / "elsewhere");
  fs::create_directory_symlink(w.root.path() / "elsewhere", w.base + "Quest");
  TScriptedUi ui;
  EXPECT_EQ(w.Install(ui, false, false), SetupOutcome::Aborted);
  EXPECT_TRUE(fs::is_empty(w.root.path() / "elsewhere"));
}

TEST(Installer, OptionsDecideWhatIsWrittenAndAreSavedEitherWay) {
  // All four combinations of the two options.
  for (bool shortcut : {false, true}) {
    for (bool entry : {false, true}) {
      SCOPED_TRACE(std::to_string(shortcut) + std::to_string(entry));
      TSetupWorld w;
      w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()));
      TScriptedUi ui;
      ASSERT_EQ(w.Install(ui, shortcut, entry), SetupOutcome::Installed);
      // The shortcut path uses the UTF-8 title. The uninstall entry and the record are checked
      // together, because both follow the uninstall option.
      const std::string desktop = w.places.ApplicationsFolder() + "storyloom/ゲーム/" + kUtf8Title + ".desktop";
      const std::string uninstall = w.places.dataHome + "storyloom/uninstall/Storyloom Quest.ini";
      const std::string record = InstallFolder(w) + "StoryRun.ind";
      EXPECT_EQ(fs::exists(desktop), shortcut);
      EXPECT_EQ(fs::exists(uninstall), entry);
      EXPECT_EQ(fs::exists(record), entry);
      // Both options are saved as "1" or "0" whether or not anything was written for them.
      auto settings = platform::TIniFile::Load(w.places.settingsPath);
      EXPECT_EQ(settings.Read(setup::kSettingsKey, "RegisterProgramOption"), shortcut ? "1" : "0");
      EXPECT_EQ(settings.Read(setup::kSettingsKey, "PrepareUninstallOption"), entry ? "1" : "0");
      if (entry) {
        auto r = platform::TIniFile::Load(record);
        // The record keeps the title as the game's Shift-JIS bytes. The display name and shortcut
        // name use the UTF-8 form.
        EXPECT_EQ(r.Read("Install Data", "Title"), kSjisTitle);  // the game's own bytes
        EXPECT_EQ(r.Read("Install Data", "UninstallKeyName"), "storyloom/uninstall/Storyloom Quest.ini");
        EXPECT_EQ(r.Read("Install Data", "ShortcutName"), "storyloom/ゲーム/" + kUtf8Title + ".desktop");
        auto u = platform::TIniFile::Load(uninstall);
        EXPECT_EQ(u.Read("Storyloom Quest", "DisplayName"), "Storyloom - " + kUtf8Title);
        EXPECT_EQ(u.Read("Storyloom Quest", "DisplayIcon"), "/usr/games/bin/storyrun");
        EXPECT_EQ(u.Read("Storyloom Quest", "UninstallString"), "/usr/games/bin/storyloom-scrubber \"" + record + "\"");
      }
      if (shortcut) {
        std::string text = testsupport::ReadFile(desktop);
        EXPECT_NE(text.find("Name=" + kUtf8Title + "\n"), std::string::npos);
        EXPECT_NE(text.find("Exec=\"/usr/games/bin/storyrun\" --game \"" + InstallFolder(w) + "\"\n"),
                  std::string::npos)
            << text;
      }
    }
  }
}

TEST(Installer, StoredOptionsAndPathFillTheFirstDialog) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()));
  platform::TIniFile settings;
  // The path is stored without its trailing slash; the dialog must show it with one.
  settings.Write(setup::kSettingsKey, "ApplicationPath", w.base.substr(0, w.base.size() - 1));
  settings.Write(setup::kSettingsKey, "RegisterProgramOption", "1");
  settings.Write(setup::kSettingsKey, "PrepareUninstallOption", "0");
  fs::create_directories(fs::path(w.places.settingsPath).parent_path());
  ASSERT_TRUE(settings.Save(w.places.settingsPath));
  TScriptedUi ui;
  EXPECT_EQ(setup::RunSetup(ui, w.places, w.medium, {}), SetupOutcome::Installed);
  EXPECT_EQ(ui.seen.label1, kUtf8Title + " をインストールします。");
  EXPECT_EQ(ui.seen.label2, "指定されたパスの下に「Quest」フォルダを作成します。");
  EXPECT_EQ(ui.seen.basePath, w.base);
  EXPECT_TRUE(ui.seen.shortcut);
  EXPECT_FALSE(ui.seen.uninstallEntry);
  ExpectGameInstalled(w);

  // Declining the first dialog ends the run as Cancelled, after only the "show" and "dialog"
  // steps.
  TScriptedUi cancelling;
  cancelling.firstDialogOk = false;
  EXPECT_EQ(setup::RunSetup(cancelling, w.places, w.medium, {}), SetupOutcome::Cancelled);
  EXPECT_EQ(cancelling.log, (std::vector<std::string>{"show", "dialog"}));
}

TEST(Installer, InstallingTwiceReplacesTheFiles) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()));
  TScriptedUi first;
  ASSERT_EQ(w.Install(first, true, true), SetupOutcome::Installed);
  // The player changes one file and makes StoryRun.ini owner-read-only. The second install must
  // still restore both files and log no error.
  testsupport::WriteFile(InstallFolder(w) + "Music/Theme.mid", "changed by the player");
  fs::permissions(InstallFolder(w) + "StoryRun.ini", fs::perms::owner_read);
  TScriptedUi second;
  ASSERT_EQ(w.Install(second, true, true), SetupOutcome::Installed);
  ExpectGameInstalled(w);
  EXPECT_EQ(second.Lines("error"), std::vector<std::string>{});
}

TEST(Installer, UnusableNamesEndSilently) {
  struct Case {
    std::string project, title;
    bool note;  ///< a line for the terminal (names that are there but unusable)
  } cases[] = {
      {"", "Title", false},         {"Quest", "", false},       {"../Quest", "Title", true},
      {"a/b", "Title", true},       {"a\\b", "Title", true},    {".", "Title", true},
      {"Quest", "Ti\x01tle", true}, {"Quest", "Up/Down", true}, {"Quest", "..", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project + "|" + c.title);
    TSetupWorld w;
    // An empty project still writes a medium under "x". WriteIni then sets the project and title
    // that are under test.
    w.WriteMedium(c.project.empty() ? "x" : "Quest", c.title, testsupport::MakeLhaArchive(GameItems()));
    w.WriteIni(c.project, c.title, 0);
    TScriptedUi ui;
    EXPECT_EQ(setup::RunSetup(ui, w.places, w.medium, {}), SetupOutcome::Refused);
    // Empty names refuse without any output. Names that are present but unusable give exactly one
    // terminal note and nothing else. The settings file is never created.
    EXPECT_EQ(ui.Lines("note").size(), c.note ? 1u : 0u);
    EXPECT_EQ(ui.log.size(), ui.Lines("note").size());
    EXPECT_FALSE(fs::exists(w.places.settingsPath));
  }
  // A Shift-JIS title whose second byte is 0x5C is a plain name.
  EXPECT_EQ(setup::CheckSetupName(kSjisTitle), "");
}

TEST(Installer, BasePathRules) {
  TSetupWorld w;
  // A folder that can be read and entered but not written, so a subfolder cannot be created under
  // it.
  const std::string locked = w.root.str() + "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  testsupport::WriteFile(w.root.path() / "plainfile", "x");
  struct Case {
    std::string typed;
    bool yes;
    std::optional<std::string> result;
    std::vector<std::string> log;
  } cases[] = {
      {"relative/path", true, std::nullopt, {"error 指定されたパスには設定できません。"}},
      {w.root.str() + "plainfile", true, std::nullopt, {"error 指定されたパスには設定できません。"}},
      {w.base.substr(0, w.base.size() - 1), true, w.base, {}},
      {w.root.str() + "new/deeper", false, std::nullopt, {"yesno セットアップ フォルダは存在しません。作成しますか？"}},
      {w.root.str() + "new/deeper",
       true,
       w.root.str() + "new/deeper/",
       {"yesno セットアップ フォルダは存在しません。作成しますか？"}},
      {locked + "/sub",
       true,
       std::nullopt,
       {"yesno セットアップ フォルダは存在しません。作成しますか？", "error フォルダは作成できませんでした。"}},
  };
  if (::geteuid() != 0) {  // the superuser may write anywhere
    // The locked folder itself exists but is refused, without any question to the user.
    EXPECT_EQ(setup::AcceptBasePath(*std::make_unique<TScriptedUi>(), locked), std::nullopt);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Runs as the superuser skip the cases under the locked folder, since creating folders there
    // would succeed.
    if (::geteuid() == 0 && c.typed.rfind(locked, 0) == 0) continue;
    TScriptedUi ui;
    ui.yes = c.yes;
    // An existing folder typed without its slash comes back with one. A missing folder is created
    // only after a yes; a no gives nullopt after the question.
    EXPECT_EQ(setup::AcceptBasePath(ui, c.typed), c.result);
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST(Installer, DesktopEntryQuotesTheFolder) {
  // As the expected text shows, the Name value has its backslash doubled. Inside the quoted Exec
  // argument, a quote and a dollar sign each get a doubled-backslash escape, and a percent sign is
  // doubled.
  std::string text = setup::DesktopEntry("A \\ B", "/opt/bin/storyrun", "/home/u/My \"50%\" $games/");
  EXPECT_NE(text.find("Name=A \\\\ B\n"), std::string::npos);
  EXPECT_NE(text.find(R"(Exec="/opt/bin/storyrun" --game "/home/u/My \\"50%%\\" \\$games/")"), std::string::npos)
      << text;
}

}  // namespace
