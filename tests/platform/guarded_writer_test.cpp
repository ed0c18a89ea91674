// The report's writer: a file it does not complete stays as it was.
#include "platform/guarded_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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
    EXPECT_TRUE(fs::exists("reports/news.txt"));  // made at once, under its own name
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

// The new file beside the report is made new: a link planted under its name
// fails the opening, and what the link leads to is left as it was. A new
// report is made under its own name and needs no file beside it.
TEST(GuardedTextWriter, ALinkPlantedWhereTheNewFileIsMadeIsNeverWrittenThrough) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "written anew" : "a new report");
    const TempDir dir;
    if (existed) {
      WriteFileBytes("REPORT.TXT", kOld);
    }
    WriteFileBytes("victim.txt", "someone's file\r\n");
    fs::create_symlink("victim.txt", BesideIn("."));
    const auto failure = FailureOf([] {
      GuardedTextWriter writer("REPORT.TXT", WriteMode::Create, 7500);
      WriteNew(writer);
      writer.Keep(7735);
    });
    ASSERT_EQ(failure.has_value(), existed);
    if (existed) {
      EXPECT_EQ(failure->location, 7500);
    }
    EXPECT_EQ(ReadFileBytes("victim.txt"), "someone's file\r\n");
    EXPECT_EQ(ReadFileBytes("REPORT.TXT"), existed ? kOld : kNew);
    EXPECT_TRUE(fs::is_symlink(BesideIn(".")));
  }
}

// Another run holding the report: its descriptor, the lock on it taken.
class OtherRun {
 public:
  explicit OtherRun(const char* name) : fd_(open(name, O_WRONLY | O_APPEND | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~OtherRun() { close(fd_); }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  void Append(std::string_view text) const {
    EXPECT_EQ(write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void Release() const { EXPECT_EQ(flock(fd_, LOCK_UN), 0); }

 private:
  int fd_;
};

constexpr auto kWhileHeld = std::chrono::milliseconds(300);

// A writer opened while another run holds the report waits for it, then
// starts from what that run left: dropped, it cuts back to there and not
// further. The same under the report's name, another name or a hard link,
// appended to or written anew.
TEST(GuardedTextWriter, WaitsForTheRunThatHoldsTheReportAndCutsBackOnlyItsOwnText) {
  const std::string other = "the section of another run\r\n";
  const struct {
    const char* what;
    const char* heldAs;
    WriteMode mode;
  } cases[] = {
      {"the same name, appended to", "REPORT.TXT", WriteMode::Append},
      {"a hard link, appended to", "sub/HARD.TXT", WriteMode::Append},
      {"the same name, written anew", "REPORT.TXT", WriteMode::Create},
  };
  for (const auto& c : cases) {
    for (const bool keep : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (keep ? ", kept" : ", dropped"));
      const TempDir dir;
      WriteFileBytes("REPORT.TXT", kOld);
      fs::create_directory("sub");
      fs::create_hard_link("REPORT.TXT", "sub/HARD.TXT");
      OtherRun held(c.heldAs);
      std::atomic<bool> opened = false;
      std::thread run([&] {
        GuardedTextWriter writer("REPORT.TXT", c.mode, 7500);
        opened = true;
        WriteNew(writer);
        if (keep) {
          writer.Sync(7727);
          writer.Close(7730);
          writer.Keep(7735);
        }
      });
      std::this_thread::sleep_for(kWhileHeld);
      EXPECT_FALSE(opened) << "opened while another run held the report";
      held.Append(other);
      held.Release();
      run.join();
      const std::string before = kOld + other;
      const std::string expected =
          !keep ? before : (c.mode == WriteMode::Append ? before + kNew : kNew);
      EXPECT_EQ(ReadFileBytes("REPORT.TXT"), expected);
    }
  }
}

// A run that replaced the report let go of the file it replaced: the writer
// waiting for it appends to the new report.
TEST(GuardedTextWriter, AReportReplacedWhileWaitedForIsAppendedToAsItIsNow) {
  const TempDir dir;
  WriteFileBytes("REPORT.TXT", kOld);
  OtherRun held("REPORT.TXT");
  std::atomic<bool> opened = false;
  std::thread run([&] {
    GuardedTextWriter writer("REPORT.TXT", WriteMode::Append, 7500);
    opened = true;
    WriteNew(writer);
    writer.Keep(7735);
  });
  std::this_thread::sleep_for(kWhileHeld);
  WriteFileBytes("REPLACED.TXT", "written anew\r\n");
  fs::rename("REPLACED.TXT", "REPORT.TXT");
  EXPECT_FALSE(opened);
  held.Release();
  run.join();
  EXPECT_EQ(ReadFileBytes("REPORT.TXT"), "written anew\r\n" + kNew);
}

// A FIFO that nothing reads would hold the opening: it is refused at once.
// One that a reader holds open, as a shell's pipe named /dev/stdout is, is
// written to in place.
TEST(GuardedTextWriter, AFifoIsRefusedWithoutWaitingUnlessItIsRead) {
  for (const WriteMode mode : {WriteMode::Append, WriteMode::Create}) {
    for (const bool read : {false, true}) {
      SCOPED_TRACE(std::string(mode == WriteMode::Append ? "appended" : "anew") +
                   (read ? ", with a reader" : ", with none"));
      const TempDir dir;
      ASSERT_EQ(mkfifo("REPORT.TXT", 0600), 0);
      const int reader = read ? open("REPORT.TXT", O_RDONLY | O_NONBLOCK) : -1;
      const auto failure = FailureOf([&] {
        GuardedTextWriter writer("REPORT.TXT", mode, 7500);
        WriteNew(writer);
        writer.Keep(7735);
      });
      if (read) {
        EXPECT_FALSE(failure.has_value());
        char bytes[64] = {};
        EXPECT_EQ(::read(reader, bytes, sizeof bytes), static_cast<ssize_t>(kNew.size()));
        close(reader);
      } else {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->type, failure_type::kNoReader);
        EXPECT_EQ(failure->location, 7500);
      }
      EXPECT_FALSE(fs::exists(BesideIn(".")));
    }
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
