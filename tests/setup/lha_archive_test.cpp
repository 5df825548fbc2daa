// Reading and unpacking archives: data and check sums for each method, the
// ways an archive can be damaged, and the rules that keep every entry inside
// the install folder with modes that are safe.
#include "setup/lha_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/lha_writer.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MakeLhaArchive;
using testsupport::TLhaItem;

/// Collects what a reader hands over.
struct TCollect final : setup::ILhaSink {
  // The three vectors run side by side: Begin adds an entry and an empty data string, Data appends
  // to the newest string, and End records whether that entry came through whole. Every callback
  // returns true, so the reader is not asked to stop.
  std::vector<setup::TLhaEntry> entries;
  std::vector<std::string> data;
  std::vector<bool> intact;
  bool Begin(const setup::TLhaEntry& e) override {
    entries.push_back(e);
    data.emplace_back();
    return true;
  }
  bool Data(const uint8_t* b, size_t n) override {
    data.back().append(reinterpret_cast<const char*>(b), n);
    return true;
  }
  bool End(bool ok) override {
    intact.push_back(ok);
    return true;
  }
};

// Reads straight from memory and returns the reader's error text. An empty string means success,
// which is what every test here checks against.
std::string Read(const std::string& archive, TCollect& c) {
  return setup::ReadLhaArchiveBytes(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), c);
}

// dir.str() is joined to file names by plain concatenation, so it must end with a slash to name
// the same file WriteFile wrote. The target folder is created first and passed with a trailing
// slash.
std::string Unpack(const testsupport::TempDir& dir, const std::string& archive) {
  testsupport::WriteFile(dir.path() / "a.lzh", archive);
  fs::create_directories(dir.path() / "game");
  return setup::UnpackArchive(dir.str() + "a.lzh", dir.str() + "game/");
}

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // The i/251 term shifts the bytes by one every 251 positions, so the data does not repeat every
  // 256 bytes. For example, i=1 gives 7 and i=251 gives (1757+1)&0xFF = 222.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST(LhaArchive, ReadsEachMethodWithItsCheckSum) {
  struct Case {
    const char* method;
    size_t size;
  } cases[] = {{"-lh0-", 0}, {"-lh0-", 1}, {"-lh0-", 70000}, {"-lh5-", 1}, {"-lh5-", 300}, {"-lh5-", 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.size));
    const std::string payload = Pattern(c.size);
    TCollect got;
    // Each item is a path, data, method, optional Unix mode and link target; here there is no mode
    // and no link.
    ASSERT_EQ(Read(MakeLhaArchive({{"dir/file.bin", payload, c.method, std::nullopt, ""}}), got), "");
    ASSERT_EQ(got.entries.size(), 1u);
    EXPECT_EQ(got.entries[0].path, "dir/file.bin");
    EXPECT_EQ(got.entries[0].method, c.method);
    EXPECT_EQ(got.data[0], payload);
    EXPECT_TRUE(got.intact[0]);
  }
}

TEST(LhaArchive, DamageIsFound) {
  const std::string good = MakeLhaArchive(
      {{"a.txt", "hello there", "-lh0-", std::nullopt, ""}, {"b.txt", Pattern(500), "-lh5-", std::nullopt, ""}});
  struct Case {
    const char* what;
    std::string archive;
  } cases[] = {
      {"a changed data byte",
       [&] {
         std::string s = good;
         // Changing the first data byte of the stored entry leaves every header intact, so only
         // the check sum can catch it.
         s[s.find("hello")] = 'j';
         return s;
       }()},
      {"cut short in the data", good.substr(0, good.size() - 40)},
      {"cut short in a header", good.substr(0, good.find("hello") + 11 + 10)},
      {"nothing but garbage", std::string(64, 'x')},
      {"a method no reader knows",
       [&] {
         std::string s = good;
         // Only the second header's method id changes, so the first entry still reads and the
         // error comes from the unknown method.
         s.replace(s.find("-lh5-"), 5, "-zz9-");
         return s;
       }()},
      {"a folder whose data runs past the end",
       [] {
         std::string s = MakeLhaArchive({{"dir/", "", "-lh0-", std::nullopt, ""}});
         s[7] = '\x10';  // compressed size 16 with nothing behind it
         return s;
       }()},
      {"empty", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCollect got;
    // Only a non-empty error is required, because some cases fail after an entry has already been
    // handed over.
    EXPECT_NE(Read(c.archive, got), "");
  }
}

TEST(LhaArchive, UnpacksFoldersFilesAndShiftJisNames) {
  testsupport::TempDir dir;
  const std::string sjisName = "\x83\x5C\x81\x5B\x83\x68.txt";  // "ソード.txt"
  ASSERT_EQ(Unpack(dir, MakeLhaArchive({{"Save/", "", "-lh0-", std::nullopt, ""},
                                        {"Map/Map0001.lmu", "map", "-lh5-", std::nullopt, ""},
                                        {sjisName, "jp", "-lh0-", std::nullopt, ""}})),
            "");
  EXPECT_TRUE(fs::is_directory(dir.path() / "game/Save"));
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "game/Map/Map0001.lmu"), "map");
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "game/ソード.txt"), "jp");
}

TEST(LhaArchive, EntriesNeverLeaveTheFolder) {
  // The reader folds ".." components into the path before we see it, so
  // those entries land inside; absolute paths and links stop the unpacking.
  struct Case {
    const char* what;
    TLhaItem item;
    bool refused;
  } cases[] = {
      {"absolute path", {"/escaped.txt", "x", "-lh0-", std::nullopt, ""}, true},
      {"link", {"escaped.txt", "", "-lh0-", 0777u, "../outside.txt"}, true},
      {"link without mode", {"escaped.txt", "", "-lh0-", std::nullopt, "../outside.txt"}, true},
      {"parent at the start", {"../escaped.txt", "x", "-lh0-", std::nullopt, ""}, false},
      {"parent inside", {"a/../../escaped.txt", "x", "-lh0-", std::nullopt, ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    // A harmless first entry comes before each case, so the case item is not the first one the
    // unpacker meets.
    std::string why = Unpack(dir, MakeLhaArchive({{"first.txt", "1", "-lh0-", std::nullopt, ""}, c.item}));
    if (c.refused) {
      EXPECT_NE(why, "");
      // symlink_status makes exists() true for a link even when its target is missing, so a
      // dangling link left behind would still fail.
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "game/escaped.txt")));
    }
    // These checks hold for the accepted ".." cases too: whatever those entries wrote must stay
    // under game/.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "escaped.txt")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "outside.txt")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("/escaped.txt")));
  }
}

TEST(LhaArchive, LinksAlreadyOnDiskAreNotWrittenThrough) {
  testsupport::TempDir dir;
  fs::create_directories(dir.path() / "game");
  fs::create_directories(dir.path() / "elsewhere");
  // Music is a folder link and victim.txt a dangling file link, both pointing into elsewhere;
  // writing through either one would create a file there.
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "game/Music");
  fs::create_symlink(dir.path() / "elsewhere/victim.txt", dir.path() / "game/victim.txt");
  for (const char* path : {"Music/Theme.mid", "victim.txt"}) {
    SCOPED_TRACE(path);
    // Unpack rewrites a.lzh and reuses the existing game folder, so both runs meet the planted
    // links.
    EXPECT_NE(Unpack(dir, MakeLhaArchive({{path, "overwrite", "-lh0-", std::nullopt, ""}})), "");
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
}

TEST(LhaArchive, ModesAreMadeSafe) {
  testsupport::TempDir dir;
  ASSERT_EQ(Unpack(dir, MakeLhaArchive({{"suid", "x", "-lh0-", 04777u, ""},
                                        {"readonly", "x", "-lh0-", 0444u, ""},
                                        {"plain", "x", "-lh0-", std::nullopt, ""},
                                        {"locked/", "", "-lh0-", 01555u, ""}})),
            "");
  auto mode = [&](const char* name) {
    struct stat st {};
    ::lstat((dir.path() / "game" / name).c_str(), &st);
    // 07777 keeps the setuid, setgid and sticky bits as well as the permissions, so a special bit
    // that survived would show.
    return st.st_mode & 07777;
  };
  // Expected: special bits are dropped, the owner gains write and others lose it. So 04777 becomes
  // 0775, 0444 becomes 0644, no mode gives 0644, and the 01555 folder becomes 0755.
  EXPECT_EQ(mode("suid"), 0775u);
  EXPECT_EQ(mode("readonly"), 0644u);
  EXPECT_EQ(mode("plain"), 0644u);
  EXPECT_EQ(mode("locked"), 0755u);
}

TEST(LhaArchive, SafePathRules) {
  // Only whole "." and ".." components count, so "..a" and "a..b/c" pass. A trailing slash is
  // allowed, but an empty component, as in "a//b", or a leading slash is refused.
  for (const char* ok : {"a", "a/b.txt", "dir/", "..a", "a..b/c"}) EXPECT_TRUE(setup::IsSafeArchivePath(ok)) << ok;
  for (const char* bad : {"", "/", "/a", "..", "../a", "a/..", "a/../b", "a//b", "./a", "a/./b"})
    EXPECT_FALSE(setup::IsSafeArchivePath(bad)) << bad;
}

}  // namespace

namespace {

// The fuzz seeds (written by fuzz/setup_seeds.py) are sound archives.
TEST(LhaArchive, FuzzSeedsReadWhole) {
  const fs::path dir = testsupport::SourceDir() / "fuzz/corpus/setup_archive";
  for (const auto& [name, count] : std::vector<std::pair<std::string, size_t>>{
           {"stored.lzh", 1}, {"lh5.lzh", 1}, {"game.lzh", 3}, {"empty_file.lzh", 1}}) {
    SCOPED_TRACE(name);
    TCollect got;
    EXPECT_EQ(Read(testsupport::ReadFile(dir / name), got), "");
    EXPECT_EQ(got.entries.size(), count);
  }
  TCollect link;
  // The result is not checked here; the test only needs the second of the two entries to be
  // reported as a link.
  Read(testsupport::ReadFile(dir / "link.lzh"), link);
  ASSERT_EQ(link.entries.size(), 2u);
  EXPECT_TRUE(link.entries[1].isLink);
}

}  // namespace
