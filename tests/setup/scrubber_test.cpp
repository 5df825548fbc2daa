// The uninstaller: its one question, what it removes, the shortcut folders
// shared with other games, and the folders it never touches.
#include "setup/scrubber.h"

#include <gtest/gtest.h>

#include "setup/setup_texts.h"
#include "setup_world.h"

namespace {

using namespace setuptest;
using setup::ScrubOutcome;

/// Installs "Quest" (and optionally a second game sharing the shortcut
/// folders) with both options on; returns the record's path.
std::string InstallQuest(TSetupWorld& w, const std::string& project = "Quest", const std::string& title = kSjisTitle) {
  // Each call writes a fresh medium for the project and installs it with both options on, so a
  // second call with another project adds a second game to the same world.
  w.WriteMedium(project, title, testsupport::MakeLhaArchive(GameItems()));
  TScriptedUi ui;
  EXPECT_EQ(w.Install(ui, true, true), setup::SetupOutcome::Installed);
  // The record lies directly in the game folder, under kRecordName.
  return w.base + project + "/" + setup::kRecordName;
}

std::string ShortcutOf(const TSetupWorld& w, const std::string& titleUtf8) {
  return w.places.ApplicationsFolder() + "storyloom/ゲーム/" + titleUtf8 + ".desktop";
}

TEST(Scrubber, AsksOnceAndNoKeepsEverything) {
  TSetupWorld w;
  const std::string record = InstallQuest(w);
  TScriptedUi ui;
  // Declining is scripted through ui.yes; the other tests use the default and expect removal.
  ui.yes = false;
  EXPECT_EQ(setup::RunScrubber(ui, w.places, record), ScrubOutcome::Declined);
  // Exactly one yes/no question, carrying the UTF-8 title, is asked before anything is removed.
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"yesno アンインストールの確認 " + kUtf8Title + " をアンインストールしますか？"});
  EXPECT_TRUE(fs::exists(record));
  EXPECT_TRUE(fs::exists(ShortcutOf(w, kUtf8Title)));
}

TEST(Scrubber, RemovesTheGameItsShortcutAndItsEntry) {
  TSetupWorld w;
  const std::string record = InstallQuest(w);
  const std::string folder = w.base + "Quest/";
  // The player's own files go too, hidden ones included; a link is removed,
  // never what it points to.
  testsupport::WriteFile(folder + ".hidden/Save01.lsd", "save");
  testsupport::WriteFile(w.root.str() + "keep/precious.txt", "keep");
  fs::create_directory_symlink(w.root.path() / "keep", folder + "Linked");
  fs::permissions(folder + "Music/Theme.mid", fs::perms::owner_read);
  TScriptedUi ui;
  EXPECT_EQ(setup::RunScrubber(ui, w.places, record), ScrubOutcome::Removed);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(w.root.str() + "keep/precious.txt"));
  EXPECT_FALSE(fs::exists(ShortcutOf(w, kUtf8Title)));
  // The storyloom shortcut folder goes once it is empty, but the applications folder and the
  // install base stay.
  EXPECT_FALSE(fs::exists(w.places.ApplicationsFolder() + "storyloom"));
  EXPECT_TRUE(fs::exists(w.places.ApplicationsFolder()));
  EXPECT_FALSE(fs::exists(w.places.dataHome + "storyloom/uninstall/Storyloom Quest.ini"));
  EXPECT_TRUE(fs::exists(w.base));
}

TEST(Scrubber, SharedShortcutFoldersStayWhileAnotherGameRemains) {
  TSetupWorld w;
  const std::string first = InstallQuest(w);
  const std::string second = InstallQuest(w, "Saga", "Saga");
  TScriptedUi ui;
  // After the first removal, the shared storyloom folder must stay because it still holds Saga's
  // shortcut; only the second removal empties and removes it.
  ASSERT_EQ(setup::RunScrubber(ui, w.places, first), ScrubOutcome::Removed);
  EXPECT_FALSE(fs::exists(ShortcutOf(w, kUtf8Title)));
  EXPECT_TRUE(fs::exists(ShortcutOf(w, "Saga")));
  EXPECT_TRUE(fs::exists(w.places.dataHome + "storyloom/uninstall/Storyloom Saga.ini"));
  ASSERT_EQ(setup::RunScrubber(ui, w.places, second), ScrubOutcome::Removed);
  EXPECT_FALSE(fs::exists(w.places.ApplicationsFolder() + "storyloom"));
}

TEST(Scrubber, RecordWithoutTitleDoesNothing) {
  TSetupWorld w;
  const std::string record = InstallQuest(w);
  // An empty Title stops the scrubber before the question, leaving the record and the shortcut in
  // place.
  testsupport::WriteFile(record, "[Install Data]\nTitle=\nShortcutName=storyloom/ゲーム/ソード.desktop\n");
  TScriptedUi ui;
  EXPECT_EQ(setup::RunScrubber(ui, w.places, record), ScrubOutcome::Nothing);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(fs::exists(record));
  EXPECT_TRUE(fs::exists(ShortcutOf(w, kUtf8Title)));
}

TEST(Scrubber, RefusesFoldersThatAreNotAGame) {
  TSetupWorld w;
  const std::string body = "[Install Data]\nTitle=x\n";
  testsupport::WriteFile(w.places.homeFolder + "StoryRun.ind", body);
  // The cases are a record in the home folder, one in a folder above it, a link to a real game
  // record, a link named like a record in another folder, a missing file, and an absolute path at
  // the root.
  testsupport::WriteFile(w.root.str() + "StoryRun.ind", body);  // a folder above the home folder
  testsupport::WriteFile(w.root.str() + "game/StoryRun.ind", body);
  fs::create_symlink(w.root.path() / "game/StoryRun.ind", w.root.path() / "game2.ind");
  fs::create_directories(w.root.path() / "other");
  fs::create_symlink(w.root.path() / "game/StoryRun.ind", w.root.path() / "other/StoryRun.ind");
  struct Case {
    std::string record;
  } cases[] = {
      {w.places.homeFolder + "StoryRun.ind"}, {w.root.str() + "StoryRun.ind"},
      {w.root.str() + "game2.ind"},           // the record is a link
      {w.root.str() + "other/StoryRun.ind"},  // ...lying in another folder
      {w.root.str() + "game/Missing.ind"},    {"/StoryRun.ind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    TScriptedUi ui;
    EXPECT_NE(setup::RunScrubber(ui, w.places, c.record), ScrubOutcome::Removed);
    // Refusal has to come before the yes/no question.
    EXPECT_TRUE(ui.Lines("yesno").empty());
  }
  EXPECT_TRUE(fs::exists(w.places.homeFolder + "StoryRun.ind"));
  EXPECT_TRUE(fs::exists(w.root.str() + "game/StoryRun.ind"));
  std::string why;
  // A record that is a regular file in its own folder maps to that folder, given without a
  // trailing slash.
  EXPECT_EQ(setup::ScrubbedFolder(w.root.str() + "game/StoryRun.ind", w.places, why), w.root.str() + "game");
}

TEST(Scrubber, ShortcutAndEntryOnlyUnderOurOwnFolders) {
  TSetupWorld w;
  const std::string record = InstallQuest(w);
  testsupport::WriteFile(w.places.ApplicationsFolder() + "other.desktop", "x");
  testsupport::WriteFile(w.places.dataHome + "precious.ini", "x");
  testsupport::WriteFile(w.places.dataHome + "storyloom/uninstall/deeper/x.ini", "x");
  // Each pair names a shortcut and an entry outside the scrubber's own folders: a plain name, an
  // escape with "..", an absolute path and a file in a deeper folder. The game itself is still
  // removed, but none of these files is.
  for (const auto& [shortcut, entry] : std::vector<std::pair<std::string, std::string>>{
           {"other.desktop", "precious.ini"},
           {"storyloom/../other.desktop", "storyloom/uninstall/../../precious.ini"},
           {"/etc/hostname", "storyloom/uninstall/deeper/x.ini"}}) {
    SCOPED_TRACE(shortcut);
    testsupport::WriteFile(record,
                           "[Install Data]\nTitle=x\nShortcutName=" + shortcut + "\nUninstallKeyName=" + entry + "\n");
    TScriptedUi ui;
    EXPECT_EQ(setup::RunScrubber(ui, w.places, record), ScrubOutcome::Removed);
    // The scrubber removed the game folder, so the folder and the record file are remade; the next
    // pair's WriteFile call then refills the record.
    fs::create_directories(w.base + "Quest");
    testsupport::WriteFile(record, "");
  }
  EXPECT_TRUE(fs::exists(w.places.ApplicationsFolder() + "other.desktop"));
  EXPECT_TRUE(fs::exists(w.places.dataHome + "precious.ini"));
  EXPECT_TRUE(fs::exists(w.places.dataHome + "storyloom/uninstall/deeper/x.ini"));
}

}  // namespace
