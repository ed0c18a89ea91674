/*
 * Runs CleanWorkFiles, which takes no path, on entries made under relative names in a fresh
 * TempDir, then looks at what is left. One test covers which names match, the other which kinds of
 * entry are removed.
 */
#include "model/work_file_cleaning.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rosta::model {
namespace {

using testing::FileExists;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(CleanWorkFiles, DeletesEveryTempWorkFileAndNothingElse) {
  TempDir dir;
  // The small-letter name must go too: the match ignores letter case and asks for no digits after
  // TEMP.
  const char* doomed[] = {"TEMP01.WRK", "TEMP99.WRK", "TEMPXYZ.WRK", "temp02.wrk"};
  const char* kept[] = {"ERROR.WRK", "TEMP01.TXT", "NODELIST.075"};
  for (const char* name : doomed) {
    WriteFileBytes(name, "x\r\n");
  }
  for (const char* name : kept) {
    WriteFileBytes(name, "x\r\n");
  }
  CleanWorkFiles();
  for (const char* name : doomed) {
    EXPECT_FALSE(FileExists(name)) << name;
  }
  for (const char* name : kept) {
    EXPECT_TRUE(FileExists(name)) << name;
  }
  CleanWorkFiles();  // and none at all is no failure
}

// A link left where a work file is made would have the run write through it.
TEST(CleanWorkFiles, RemovesLinksAndOtherEntriesOfTheirNamesButNoDirectory) {
  namespace fs = std::filesystem;
  TempDir dir;
  WriteFileBytes("target.txt", "not the run's\r\n");
  fs::create_symlink("target.txt", "TEMP01.WRK");
  fs::create_symlink("nowhere.txt", "TEMP04.WRK");
  fs::create_directory("TEMP02.WRK");
  ASSERT_EQ(mkfifo("TEMP05.WRK", 0600), 0);
  CleanWorkFiles();
  for (const char* name : {"TEMP01.WRK", "TEMP04.WRK", "TEMP05.WRK"}) {
    // symlink_status looks at the link itself. Following it would report the dangling TEMP04.WRK
    // as absent even if the link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << name;
  }
  EXPECT_EQ(testing::ReadFileBytes("target.txt"), "not the run's\r\n");
  EXPECT_FALSE(fs::exists("nowhere.txt"));
  EXPECT_TRUE(fs::is_directory("TEMP02.WRK"));
}

}  // namespace
}  // namespace rosta::model
