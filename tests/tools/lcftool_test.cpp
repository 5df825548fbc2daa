/*
 * Runs the built lcftool program through the shell and checks its exit codes and output. RunTool
 * sends stdout and stderr into one log file and returns the exit status, or -1 when the process
 * did not exit normally. The first test packs a JSON fixture into a map, dumps it to JSON and
 * packs that again, then checks the summary line. The second expects exit 1 for bad input and exit
 * 2 for a missing argument.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& args, const fs::path& out) {
  std::string tool = (testsupport::BinaryDir() / "tools/lcftool/lcftool").string();
  // `args` is pasted in as given, so each caller wraps its own paths in single quotes.
  std::string command = "'" + tool + "' " + args + " > '" + out.string() + "' 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LcfTool, PackDumpPackAndCheck) {
  testsupport::TempDir dir;
  fs::path fixture = testsupport::SourceDir() / "tests/data/fixtures/small_map.json";
  fs::path map = dir.path() / "Map0001.lmu", json = dir.path() / "map.json", again = dir.path() / "again.lmu";
  fs::path log = dir.path() / "log.txt";
  ASSERT_EQ(RunTool("pack '" + fixture.string() + "' '" + map.string() + "'", log), 0) << testsupport::ReadFile(log);
  ASSERT_EQ(RunTool("dump '" + map.string() + "' '" + json.string() + "'", log), 0) << testsupport::ReadFile(log);
  ASSERT_EQ(RunTool("pack '" + json.string() + "' '" + again.string() + "'", log), 0) << testsupport::ReadFile(log);
  // Byte-equal maps show that dump followed by pack loses nothing the first pack wrote.
  EXPECT_EQ(testsupport::ReadFile(again), testsupport::ReadFile(map));
  ASSERT_EQ(RunTool("check '" + map.string() + "'", log), 0);
  EXPECT_EQ(testsupport::ReadFile(log), "map: 4 x 3, 2 events\n");
}

TEST(LcfTool, FailuresExplainThemselvesAndLeaveNoFile) {
  testsupport::TempDir dir;
  fs::path bad = dir.path() / "bad.json", out = dir.path() / "out.lmu", log = dir.path() / "log.txt";
  testsupport::WriteFile(bad, R"({"format": "LcfMapUnit", "widht": 3})");
  // The misspelled key must be named in the log, and a failed pack must not leave a partial output
  // file.
  EXPECT_EQ(RunTool("pack '" + bad.string() + "' '" + out.string() + "'", log), 1);
  EXPECT_NE(testsupport::ReadFile(log).find("widht"), std::string::npos);
  EXPECT_FALSE(fs::exists(out));

  testsupport::WriteFile(bad, "not a game file");
  EXPECT_EQ(RunTool("dump '" + bad.string() + "'", log), 1);
  // A missing argument is a usage error, exit 2, kept apart from exit 1 for a file that cannot be
  // read.
  EXPECT_EQ(RunTool("dump", log), 2);  // usage
}

}  // namespace
