/*
 * Fills a temporary directory with names that match the work file pattern and names that nearly
 * do, cleans it, and checks both groups.
 */
#include "model/work_files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rosta::model {
namespace {

using testing::FileExists;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(CleanWorkFiles, DeletesEveryTempWorkFileAndNothingElse) {
  TempDir dir;
  const char* doomed[] = {"TEMP01.WRK", "TEMP99.WRK", "TEMPXYZ.WRK", "temp02.wrk"};
  // Each name misses the pattern differently: ERROR.WRK lacks the TEMP start, TEMP01.TXT the
  // extension, NODELIST.075 both.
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

}  // namespace
}  // namespace rosta::model
