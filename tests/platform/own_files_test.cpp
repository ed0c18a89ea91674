// The run's own files are never reached through a link, and those it makes
// are new; the cleaning sees every entry that is no directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform_test_support.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

namespace rosta::platform {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
namespace ft = failure_type;

constexpr const char* kTarget = "target.txt";
constexpr const char* kTargetText = "not the run's\r\n";

TEST(OwnFiles, ALinkInTheirPlaceFailsTheOpeningAndLeavesWhereItLeadsAlone) {
  struct Case {
    const char* what;
    std::function<void()> open;
    Failure failure;
  };
  const Case cases[] = {
      {"read",
       [] { TextReader reader("TEMP01.WRK", 8013, Links::Refused); },
       {ft::kTooManyLinks, 8013}},
      {"appended to",
       [] {
         TextWriter writer("TEMP05.WRK", WriteMode::Append, 8250, Links::Refused);
         writer.WriteLine("lost", 8280);
       },
       {ft::kTooManyLinks, 8250}},
      {"made new",
       [] {
         TextWriter writer("TEMP01.WRK", WriteMode::CreateNew, 1080);
         writer.WriteLine("lost", 1550);
       },
       {ft::kAccessDenied, 1080}},
  };
  for (const Case& c : cases) {
    for (const bool targetExists : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (targetExists ? ", link to a file" : ", dangling link"));
      const TempDir dir;
      if (targetExists) {
        WriteFileBytes(kTarget, kTargetText);
      }
      fs::create_symlink(kTarget, "TEMP01.WRK");
      fs::create_symlink(kTarget, "TEMP05.WRK");
      const auto failure = FailureOf(c.open);
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->type, c.failure.type);
      EXPECT_EQ(failure->location, c.failure.location);
      EXPECT_EQ(fs::exists(kTarget), targetExists);
      EXPECT_EQ(ReadFileBytes(kTarget), targetExists ? kTargetText : "");
    }
  }
}

// A hard link is a link too: a file of the run's own with a second name is
// one the run may be led to write through, and is refused like a symbolic
// link, what it shares its bytes with left alone.
TEST(OwnFiles, AFileOfMoreThanOneNameIsRefusedWhenLinksAre) {
  const TempDir dir;
  WriteFileBytes(kTarget, kTargetText);
  fs::create_hard_link(kTarget, "ERROR.WRK");
  const auto refused = FailureOf([] {
    TextWriter writer("ERROR.WRK", WriteMode::Append, 20100, Links::Refused);
    writer.WriteLine("lost", 20100);
  });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->type, ft::kTooManyLinks);
  EXPECT_EQ(refused->location, 20100);
  EXPECT_EQ(ReadFileBytes(kTarget), kTargetText);
  // Where links are followed, a second name is as good as the first.
  {
    TextWriter writer("ERROR.WRK", WriteMode::Append, 20100);
    writer.WriteLine("kept", 20100);
    writer.Close(20100);
  }
  EXPECT_EQ(ReadFileBytes(kTarget), std::string(kTargetText) + "kept\r\n");
}

// A FIFO would hold the opening until something read it: every opening to
// write the run's own files refuses it at once, as no regular file; the
// check of the report's place refuses one that nothing reads, as such.
TEST(OwnFiles, AFifoIsRefusedAtOnceByEveryOpeningToWrite) {
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"appended to", [] { TextWriter writer("ERROR.WRK", WriteMode::Append, 20100); }},
      {"appended to, links refused",
       [] { TextWriter writer("ERROR.WRK", WriteMode::Append, 20100, Links::Refused); }},
      {"written anew", [] { TextWriter writer("ERROR.WRK", WriteMode::Create, 20100); }},
  };
  for (const Case& c : cases) {
    for (const bool read : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (read ? ", with a reader" : ", with none"));
      const TempDir dir;
      ASSERT_EQ(mkfifo("ERROR.WRK", 0600), 0);
      const int reader = read ? open("ERROR.WRK", O_RDONLY | O_NONBLOCK) : -1;
      const auto failure = FailureOf(c.open);
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->type, ft::kNotRegularFile);
      EXPECT_EQ(failure->location, 20100);
      if (reader >= 0) {
        close(reader);
      }
    }
  }
  const TempDir dir;
  ASSERT_EQ(mkfifo("OUT.TXT", 0600), 0);
  const auto unread = FailureOf([] { CheckWritable("OUT.TXT", 7500); });
  ASSERT_TRUE(unread.has_value());
  EXPECT_EQ(unread->type, ft::kNoReader);
}

TEST(OwnFiles, AFileMadeNewIsMadeByTheRunOrNotAtAll) {
  const TempDir dir;
  {
    TextWriter writer("TEMP01.WRK", WriteMode::CreateNew, 1080);
    writer.WriteLine("new", 1550);
  }
  EXPECT_EQ(ReadFileBytes("TEMP01.WRK"), "new\r\n");
  const auto failure =
      FailureOf([] { TextWriter writer("TEMP01.WRK", WriteMode::CreateNew, 1080); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->type, ft::kAccessDenied);
  EXPECT_EQ(failure->location, 1080);
  EXPECT_EQ(ReadFileBytes("TEMP01.WRK"), "new\r\n");
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OwnFiles, TheCleaningsListingHoldsEveryEntryThatIsNoDirectory) {
  const TempDir dir;
  WriteFileBytes("TEMP01.WRK", "x\r\n");
  fs::create_symlink("TEMP01.WRK", "TEMP02.WRK");
  fs::create_symlink("nowhere", "TEMP03.WRK");
  fs::create_directory("TEMP05.WRK");
  fs::create_symlink("TEMP05.WRK", "TEMP06.WRK");
  ASSERT_EQ(mkfifo("TEMP04.WRK", 0600), 0);

  EXPECT_EQ(Sorted(ListMatchingFiles("TEMP*.WRK", 580)),
            (std::vector<std::string>{"TEMP01.WRK", "TEMP02.WRK"}));
  EXPECT_EQ(Sorted(ListMatchingFiles("TEMP*.WRK", 580, Listing::AllButDirectories)),
            (std::vector<std::string>{"TEMP01.WRK", "TEMP02.WRK", "TEMP03.WRK", "TEMP04.WRK",
                                      "TEMP06.WRK"}));
}

TEST(TextWriter, SyncPutsTheLinesOnTheDiskAndADeviceCountsAsSynced) {
  const TempDir dir;
  TextWriter report("REPORT.TXT", WriteMode::Create, 7500);
  report.WriteLine("whole", 7725);
  EXPECT_FALSE(FailureOf([&] { report.Sync(7727); }).has_value());
  EXPECT_EQ(ReadFileBytes("REPORT.TXT"), "whole\r\n");
  TextWriter device("/dev/null", WriteMode::Append, 7500);
  device.WriteLine("gone", 7725);
  EXPECT_FALSE(FailureOf([&] { device.Sync(7727); }).has_value());
}

TEST(TextWriter, AbandonDropsWhatIsBuffered) {
  const TempDir dir;
  {
    TextWriter writer("OUT.TXT", WriteMode::Create, 7500);
    writer.WriteLine("never written", 7550);
    writer.Abandon();
  }
  EXPECT_TRUE(fs::exists("OUT.TXT"));
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), "");
}

}  // namespace
}  // namespace rosta::platform
