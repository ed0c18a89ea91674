// The report's writer: a file it does not complete stays as it was.
#include "platform/guarded_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform_test_support.h"
#include "support/failure_of.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace rosta::platform {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr const char* kOld = "an older report\r\n";
const std::string kNew = "a new section\r\n";

// Where the writer makes a new file beside the one it writes, in a directory.
std::string BesideIn(const std::string& directory) {
  return directory + "/TEMPRPT" + std::to_string(getpid()) + ".WRK";
}

void WriteNew(GuardedTextWriter& writer) {
  writer.WriteLine("a new section", 7550);
  writer.Flush();
}

TEST(GuardedTextWriter, TheFileIsWhatItWasUnlessTheTextIsKept) {
  struct Case {
    const char* what;
    bool existed;
    WriteMode mode;
    std::string kept;  // the file once the text is kept
  };
  const Case cases[] = {
      {"appended to", true, WriteMode::Append, kOld + kNew},
      {"written anew", true, WriteMode::Create, kNew},
      {"new, appended to", false, WriteMode::Append, kNew},
      {"new, written anew", false, WriteMode::Create, kNew},
  };
  for (const Case& c : cases) {
    for (const bool keep : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (keep ? ", kept" : ", dropped"));
      const TempDir dir;
      if (c.existed) {
        WriteFileBytes("REPORT.TXT", kOld);
      }
      {
        GuardedTextWriter writer("REPORT.TXT", c.mode, 7500);
        WriteNew(writer);
        if (keep) {
          writer.Sync(7727);
          writer.Close(7730);
          writer.Keep(7735);
        }
      }
      EXPECT_EQ(fs::exists("REPORT.TXT"), c.existed || keep);
      EXPECT_EQ(ReadFileBytes("REPORT.TXT"), keep ? c.kept : (c.existed ? kOld : ""));
      EXPECT_FALSE(fs::exists(BesideIn(".")));
    }
  }
}

TEST(GuardedTextWriter, ANewTextWaitsBesideTheFileWithItsOwnerAndPermissions) {
  const TempDir dir;
  WriteFileBytes("REPORT.TXT", kOld);
  ASSERT_EQ(chmod("REPORT.TXT", 0640), 0);
  GuardedTextWriter writer("REPORT.TXT", WriteMode::Create, 7500);
  WriteNew(writer);
  EXPECT_EQ(ReadFileBytes("REPORT.TXT"), kOld);
  EXPECT_EQ(ReadFileBytes(BesideIn(".")), kNew);
  writer.Keep(7735);
  struct stat info {};
  ASSERT_EQ(stat("REPORT.TXT", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The disk fills four bytes into the new text: those are written, then lost.
TEST(GuardedTextWriter, ADiskThatFillsLeavesTheFileAsItWas) {
  const struct {
    const char* what;
    WriteMode mode;
    rlim_t room;
  } cases[] = {
      {"appended to", WriteMode::Append, std::string(kOld).size() + 4},
      {"written anew", WriteMode::Create, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    WriteFileBytes("REPORT.TXT", kOld);
    const auto failure = FailureOf([&] {
      const testing::FileSizeLimit fullDisk(c.room);
      GuardedTextWriter writer("REPORT.TXT", c.mode, 7500);
      WriteNew(writer);
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->type, failure_type::kDiskFull);
    EXPECT_EQ(failure->location, 7550);
    EXPECT_EQ(ReadFileBytes("REPORT.TXT"), kOld);
    EXPECT_FALSE(fs::exists(BesideIn(".")));
  }
}

TEST(GuardedTextWriter, WritesTheFileThatItsLinksLeadTo) {
  const TempDir dir;
  fs::create_directory("reports");
  fs::create_symlink("reports/news.txt", "REPORT.TXT");
  {
    GuardedTextWriter writer("REPORT.TXT", WriteMode::Create, 7500);
    WriteNew(writer);
    EXPECT_TRUE(fs::exists(BesideIn("reports")));
    writer.Keep(7735);
  }
  EXPECT_TRUE(fs::is_symlink("REPORT.TXT"));
  EXPECT_EQ(ReadFileBytes("reports/news.txt"), kNew);
}

TEST(GuardedTextWriter, ADeviceIsWrittenInPlace) {
  for (const WriteMode mode : {WriteMode::Append, WriteMode::Create}) {
    const TempDir dir;
    fs::create_symlink("/dev/null", "NULL.TXT");
    GuardedTextWriter writer("NULL.TXT", mode, 7500);
    WriteNew(writer);
    writer.Sync(7727);
    writer.Keep(7735);
    EXPECT_FALSE(fs::exists(BesideIn("/dev")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
}

TEST(GuardedTextWriter, AMissingDirectoryFailsTheOpening) {
  const TempDir dir;
  const auto failure =
      FailureOf([] { GuardedTextWriter writer("NOWHERE/REPORT.TXT", WriteMode::Append, 7500); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->type, failure_type::kPathNotFound);
  EXPECT_EQ(failure->location, 7500);
}

}  // namespace
}  // namespace rosta::platform
