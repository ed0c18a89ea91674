#include <filesystem>
#include <functional>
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

}  // namespace
}  // namespace rosta::platform
