// storyloom-setup and storyloom-scrubber run headless end to end, each run
// with its own data, config, temporary and home folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ini_file.h"
#include "platform/usage_text.h"
#include "setup_world.h"

namespace {

using namespace setuptest;

// code stays -1 when the program did not exit normally.
struct TRun {
  int code = -1;
  std::string errors;  ///< standard error
  std::string output;  ///< standard output
};

// Wraps s in single quotes for the shell and turns each ' into '\'' ; for example, it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// Runs `program` with `args` (already quoted) from the medium folder, with
/// `input` as standard input.
TRun RunProgram(const TSetupWorld& w, const std::string& program, const std::string& args,
                const std::string& input = "") {
  const std::string in = w.root.str() + "input.txt", err = w.root.str() + "errors.txt",
                    out = w.root.str() + "output.txt";
  testsupport::WriteFile(in, input);
  // DISPLAY and WAYLAND_DISPLAY are removed so no window can open. The XDG, TMPDIR and HOME
  // variables send everything the program writes into the world's own folders. Input, output and
  // errors pass through files in the root folder.
  std::string line =
      "cd " + Quote(w.medium) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + Quote(w.places.dataHome) +
      " XDG_CONFIG_HOME=" + Quote(w.root.str() + "config") + " TMPDIR=" + Quote(w.places.tempFolder) +
      " HOME=" + Quote(w.places.homeFolder) + " " + Quote((testsupport::BinaryDir() / program).string()) + " " + args +
      " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
  int status = std::system(line.c_str());
  // std::system returns a wait status, so a run killed by a signal gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(err), testsupport::ReadFile(out)};
}

TEST(SetupPrograms, InstallFromThreeDisksThenUninstall) {
  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems("-lh5-")), 3);
  // The archive is split over three disks, so headless setup prompts on standard error for disks 2
  // and 3 before reporting success.
  TRun setup =
      RunProgram(w, "storyloom-setup", "--headless --target " + Quote(w.base) + " --shortcut --uninstall-entry --yes");
  ASSERT_EQ(setup.code, 0) << setup.errors;
  EXPECT_EQ(setup.errors,
            "2 枚目のゲームディスクを入れてください。\n3 "
            "枚目のゲームディスクを入れてください。\nインストールが完了しました。\n");
  EXPECT_TRUE(fs::exists(w.base + "Quest/Map/Map0001.lmu"));
  EXPECT_TRUE(w.TempIsEmpty());
  const std::string desktop = w.places.dataHome + "applications/storyloom/ゲーム/" + kUtf8Title + ".desktop";
  // The path is normalized so it matches the form expected in the Exec line.
  const std::string storyrun = (testsupport::BinaryDir() / "storyrun").lexically_normal().string();
  EXPECT_NE(testsupport::ReadFile(desktop).find("Exec=\"" + storyrun + "\" --game \"" + w.base + "Quest/\""),
            std::string::npos);

  // The uninstall entry's command, as a package manager would run it.
  auto entry = platform::TIniFile::Load(w.places.dataHome + "storyloom/uninstall/Storyloom Quest.ini");
  const std::string command = entry.ReadString("Storyloom Quest", "UninstallString", "");
  const std::string scrubber = (testsupport::BinaryDir() / "storyloom-scrubber").lexically_normal().string();
  // The scrubber path is unquoted, while the record path is in double quotes.
  ASSERT_EQ(command, scrubber + " \"" + w.base + "Quest/StoryRun.ind\"");
  const std::string record = w.base + "Quest/StoryRun.ind";

  // "n" on standard input declines the question, so the run exits 1 and the record stays.
  TRun no = RunProgram(w, "storyloom-scrubber", Quote(record) + " --headless", "n\n");
  EXPECT_EQ(no.code, 1);
  EXPECT_EQ(no.errors, "アンインストールの確認: " + kUtf8Title + " をアンインストールしますか？\n");
  EXPECT_TRUE(fs::exists(record));

  TRun yes = RunProgram(w, "storyloom-scrubber", Quote(record) + " --headless --yes");
  EXPECT_EQ(yes.code, 0) << yes.errors;
  EXPECT_FALSE(fs::exists(w.base + "Quest"));
  EXPECT_FALSE(fs::exists(desktop));
  EXPECT_FALSE(fs::exists(w.places.dataHome + "applications/storyloom"));
  EXPECT_FALSE(fs::exists(w.places.dataHome + "storyloom/uninstall/Storyloom Quest.ini"));
}

TEST(SetupPrograms, CancelAtADiskPromptEndsWithTheAbortMessage) {
  TSetupWorld w;
  w.WriteMedium("Quest", "Quest", testsupport::MakeLhaArchive(GameItems()), 2);
  // With empty input, the prompt for disk 2 reads end of input, which is expected to cancel the
  // install with exit 1.
  TRun run = RunProgram(w, "storyloom-setup", ". --headless --target " + Quote(w.base), "");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.errors, "2 枚目のゲームディスクを入れてください。\nインストールを中断しました。\n");
  EXPECT_FALSE(fs::exists(w.base + "Quest"));
  EXPECT_TRUE(w.TempIsEmpty());
  // The settings file this run made for the options went with the rest.
  EXPECT_FALSE(fs::exists(w.root.str() + "config"));
}

TEST(SetupPrograms, AWholeArchiveWhereTheIniSaysOneDiskAbortsSayingWhatDiskNumberMeans) {
  TSetupWorld w;
  w.WriteMedium("Quest", "Quest", testsupport::MakeLhaArchive(GameItems()));
  // Rewrites Setup.ini to claim one disk while the medium still holds a whole archive.
  w.WriteIni("Quest", "Quest", 1);
  const std::string target = w.root.str() + "new/games";
  TRun run = RunProgram(w, "storyloom-setup", ". --headless --target " + Quote(target) + " --yes");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(
      run.errors.find("インストールを中断しました。\nSetup.ini の DiskNumber（1）は、0 ならアーカイブ全体（.lzh）1 "
                      "つ、N なら N 個に分けたアーカイブ（.001 から）を表します。\n"),
      std::string::npos)
      << run.errors;
  EXPECT_FALSE(fs::exists(w.root.str() + "new")) << "the target folder this run made";
  EXPECT_FALSE(fs::exists(w.root.str() + "config")) << "the settings file this run made";
  EXPECT_TRUE(w.TempIsEmpty());
}

TEST(SetupPrograms, HelpGivesTheReadmesOptionsOneALineAndExitsZero) {
  TSetupWorld w;
  const std::string readme = testsupport::ReadFile(testsupport::SourceDir() / "README.md");
  for (const char* program : {"storyloom-setup", "storyloom-scrubber"}) {
    SCOPED_TRACE(program);
    const platform::TUsage usage = platform::ReadUsage(readme, program);
    ASSERT_FALSE(usage.options.empty());
    // --help is expected to win over the other options, even an unknown one.
    for (const char* args : {"--help", "--headless --help", "--bogus --help"}) {
      TRun run = RunProgram(w, program, args);
      EXPECT_EQ(run.code, 0) << args;
      EXPECT_EQ(run.errors, "");
      const std::string& help = run.output;
      EXPECT_EQ(help, usage.HelpText()) << args;
      for (const auto& [option, meaning] : usage.options)
        EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option;
    }
  }
}

TEST(SetupPrograms, UnusableNamesGiveOneLineAndUsageGivesTwo) {
  TSetupWorld w;
  w.WriteMedium("Quest", "Quest", testsupport::MakeLhaArchive(GameItems()));
  // The project name "../Quest" is refused with one error line and exit 1, unlike the usage errors
  // below, which exit 2.
  w.WriteIni("../Quest", "Quest", 0);
  TRun refused = RunProgram(w, "storyloom-setup", "--headless --target " + Quote(w.base) + " --yes");
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1) << refused.errors;

  for (const char* args : {"--headless", "--headless --target", "--bogus", "a b", "--yes --target /x"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunProgram(w, "storyloom-setup", args).code, 2);
  }
  // Each of these command lines, the empty one included, is expected to be a usage error.
  for (const char* args : {"", "--headless", "a.ind --yes", "a.ind b.ind --headless"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunProgram(w, "storyloom-scrubber", args).code, 2);
  }
}

}  // namespace
