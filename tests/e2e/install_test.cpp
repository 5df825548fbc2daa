// `cmake --install` into a fresh prefix: the tree a package or a user gets, and the
// installed storyrun playing the installed demo when started with no words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "gfx/image.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Wraps a string in single quotes for the shell, turning each quote inside it into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Returns the command's exit code, or -1 when the shell did not exit normally, so callers can
// compare plainly against 0.
int RunShell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Installs once for the whole suite; every test first asserts installed_, so a failed install
// fails each test instead of aborting setup.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    // The install's output goes to this log and is printed only when the install fails, so the
    // reason shows in the test output.
    const std::string log = prefix_->str() + "install.log";
    installed_ =
        RunShell(std::string(STORYLOOM_CMAKE_COMMAND) + " --install " + Quote(testsupport::BinaryDir().string()) +
                 " --prefix " + Quote(prefix_->str() + "usr") + " >" + Quote(log) + " 2>&1") == 0;
    if (!installed_) std::fprintf(stderr, "%s", testsupport::ReadFile(log).c_str());
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  // The prefix handed to --prefix; every expected path below is relative to it.
  static fs::path Usr() { return prefix_->path() / "usr"; }

  static TempDir* prefix_;
  static bool installed_;
};
TempDir* Installed::prefix_ = nullptr;
bool Installed::installed_ = false;

TEST_F(Installed, TheTreeHoldsProgramsDemoPagesEntriesIconsAndMetadata) {
  ASSERT_TRUE(installed_);
  // The programs, and the tools under their prefixed names only.
  std::set<std::string> programs;
  // Only file names are collected, so the set comparison fails on any extra or missing program in
  // bin.
  for (const auto& entry : fs::directory_iterator(Usr() / "bin")) programs.insert(entry.path().filename().string());
  EXPECT_EQ(programs, (std::set<std::string>{"storyrun", "storyloom-setup", "storyloom-scrubber", "storyloom-lcftool",
                                             "storyloom-imgconv", "storyloom-pixtool", "storyloom-midigen",
                                             "storyloom-wavgen", "storyloom-movgen", "storyloom-playbot"}));
  for (const char* file : {
           "share/games/storyloom/demo/StoryRun.ldb",
           "share/games/storyloom/demo/StoryRun.lmt",
           "share/games/storyloom/demo/StoryRun.ini",
           "share/games/storyloom/demo/Map0001.lmu",
           "share/games/storyloom/demo/Title/Title.png",
           "share/man/man6/storyrun.6.gz",
           "share/man/man6/storyloom-setup.6.gz",
           "share/man/man6/storyloom-scrubber.6.gz",
           "share/man/man1/storyloom-lcftool.1.gz",
           "share/man/man1/storyloom-playbot.1.gz",
           "share/applications/org.storyloom.Storyloom.desktop",
           "share/applications/org.storyloom.Setup.desktop",
           "share/metainfo/org.storyloom.Storyloom.metainfo.xml",
           "share/icons/hicolor/scalable/apps/storyloom.svg",
           "share/doc/storyloom/copyright",
           "share/doc/storyloom/changelog.Debian.gz",
       })
    EXPECT_TRUE(fs::is_regular_file(Usr() / file)) << file;
  // Only the game's own files: no saves or logos that the build tree's demo folder may hold.
  EXPECT_FALSE(fs::exists(Usr() / "share/games/storyloom/logos"));
  // Save files (.lsd) that the build tree's demo folder may hold must not be installed.
  for (const auto& entry : fs::directory_iterator(Usr() / "share/games/storyloom/demo"))
    EXPECT_NE(entry.path().extension(), ".lsd") << entry.path();
  // Each icon has its size.
  for (int size : {16, 32, 48, 64, 128, 256}) {
    // For 48 this gives "48x48", the size folder under hicolor.
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    gfx::TLumenBitmap icon;
    // ASSERT stops at the first icon that fails to load, since checking its width and height would
    // then mean nothing.
    ASSERT_NO_THROW(gfx::LoadImageFile(icon, (Usr() / "share/icons/hicolor" / name / "apps/storyloom.png").string()))
        << name;
    EXPECT_EQ(icon.Width(), size);
    EXPECT_EQ(icon.Height(), size);
  }
}

TEST_F(Installed, StoryRunWithNoGameAtHandPlaysTheInstalledDemo) {
  ASSERT_TRUE(installed_);
  // elsewhere is the working directory, with no game folder in it, so the installed storyrun must
  // find the installed demo; config keeps user settings out of both runs.
  TempDir elsewhere, config;
  const std::string installedShot = elsewhere.str() + "installed.png", builtShot = elsewhere.str() + "built.png";
  const std::string env = "cd " + Quote(elsewhere.str()) + " && XDG_CONFIG_HOME=" + Quote(config.str()) + " ";
  // Both runs share frames, seed and a screenshot at frame 600, whose file name is appended after
  // the colon.
  const std::string args = " --headless --frames 600 --seed 7 --screenshot 600:";
  ASSERT_EQ(RunShell(env + Quote((Usr() / "bin/storyrun").string()) + args + Quote(installedShot) + " >/dev/null 2>&1"),
            0);
  // The reference run uses the build tree's storyrun with --game naming the build tree's demo
  // explicitly.
  ASSERT_EQ(RunShell(env + Quote((testsupport::BinaryDir() / "storyrun").string()) + " --game " +
                     Quote((testsupport::BinaryDir() / "games/demo").string()) + args + Quote(builtShot) +
                     " >/dev/null 2>&1"),
            0);
  const std::string picture = testsupport::ReadFile(installedShot);
  // Required to be non-empty so that two empty reads cannot pass the comparison below as equal.
  EXPECT_FALSE(picture.empty());
  EXPECT_EQ(picture, testsupport::ReadFile(builtShot));
}

}  // namespace
