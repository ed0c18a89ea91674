#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

namespace rosta::platform {
namespace {

using testing::FailureOf;
using testing::TempDir;
using testing::WriteFileBytes;
namespace ft = failure_type;

void OpenForReading(const std::string& name) {
  TextReader reader(name, 1070);
}
void OpenBytesForReading(const std::string& name) {
  ByteReader reader(name, 1070);
}
void OpenForWriting(const std::string& name) {
  TextWriter writer(name, WriteMode::Create, 1070);
}

TEST(FileFailures, RealFaultsGiveTheirTypeAtTheStepsLocation) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    FailureType type;
  };
  const Case cases[] = {
      {"missing file", [] { OpenForReading("MISSING.TXT"); }, ft::kFileNotFound},
      {"missing directory", [] { OpenForReading("NODIR/A.TXT"); }, ft::kPathNotFound},
      {"path through a file", [] { OpenForReading("FILE.TXT/A.TXT"); }, ft::kPathNotFound},
      {"reading a directory", [] { OpenForReading("SUB"); }, ft::kAccessDenied},
      {"reading bytes of a missing file", [] { OpenBytesForReading("MISSING.TXT"); },
       ft::kFileNotFound},
      {"reading bytes of a directory", [] { OpenBytesForReading("SUB"); }, ft::kAccessDenied},
      {"creating in a missing directory", [] { OpenForWriting("NODIR/A.TXT"); }, ft::kPathNotFound},
      {"creating over a directory", [] { OpenForWriting("SUB"); }, ft::kAccessDenied},
      {"name too long", [] { OpenForReading(std::string(300, 'N')); }, ft::kBadFileName},
      {"deleting a missing file", [] { DeleteFile("MISSING.TXT", 1070); }, ft::kFileNotFound},
      {"deleting in a missing directory", [] { DeleteFile("NODIR/A.TXT", 1070); },
       ft::kPathNotFound},
      {"deleting a directory", [] { DeleteFile("SUB", 1070); }, ft::kAccessDenied},
      {"renaming a missing file", [] { RenameFile("MISSING.TXT", "B.TXT", 1070); },
       ft::kFileNotFound},
      {"renaming into a missing directory", [] { RenameFile("FILE.TXT", "NODIR/B.TXT", 1070); },
       ft::kPathNotFound},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    WriteFileBytes("FILE.TXT", "x\r\n");
    std::filesystem::create_directory("sub");
    const auto failure = FailureOf(c.operation);
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->type, c.type) << c.what;
    EXPECT_EQ(failure->location, 1070) << c.what;
  }
}

TEST(CheckWritable, RaisesWhatWritingWouldRaiseAndChangesNothing) {
  struct Case {
    const char* name;
    std::optional<FailureType> type;
  };
  const Case cases[] = {
      {"FILE.TXT", std::nullopt},  // appended to
      {"file.txt", std::nullopt},  // found whatever its letter case
      {"NEW.TXT", std::nullopt},   // created
      {"SUB/NEW.TXT", std::nullopt},
      {"NODIR/NEW.TXT", ft::kPathNotFound},
      {"FILE.TXT/NEW.TXT", ft::kPathNotFound},
      {"SUB", ft::kAccessDenied},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    WriteFileBytes("FILE.TXT", "x\r\n");
    std::filesystem::create_directory("sub");
    const auto failure = FailureOf([&] { CheckWritable(c.name, 7500); });
    EXPECT_EQ(failure.has_value(), c.type.has_value()) << c.name;
    if (failure && c.type) {
      EXPECT_EQ(failure->type, *c.type) << c.name;
      EXPECT_EQ(failure->location, 7500) << c.name;
    }
    EXPECT_EQ(testing::ReadFileBytes("FILE.TXT"), "x\r\n") << c.name;
    EXPECT_FALSE(testing::FileExists("NEW.TXT")) << c.name;
    EXPECT_FALSE(testing::FileExists("sub/NEW.TXT")) << c.name;
  }
}

TEST(CheckWritable, AFileOrDirectoryThatMayNotBeWrittenIsDenied) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not deny root";
  }
  const TempDir dir;
  WriteFileBytes("FILE.TXT", "x\r\n");
  std::filesystem::create_directory("sub");
  std::filesystem::permissions("FILE.TXT", std::filesystem::perms::owner_read);
  std::filesystem::permissions(
      "sub", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (const char* name : {"FILE.TXT", "SUB/NEW.TXT"}) {
    const auto failure = FailureOf([&] { CheckWritable(name, 7500); });
    ASSERT_TRUE(failure.has_value()) << name;
    EXPECT_EQ(failure->type, ft::kAccessDenied) << name;
  }
  std::filesystem::permissions("sub", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace rosta::platform
