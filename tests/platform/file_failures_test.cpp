/*
 * Brings about real file system faults and checks that each comes out as the right failure type,
 * carrying the location its caller passed. The table tests give each case a fresh TempDir with one
 * file and one directory, and FailureOf turns what the step raises into an optional value to
 * compare. CheckWritable is held to the same types as real writing and must also leave the files
 * untouched. Faults of permission go through a helper that, under root, runs the step in a child
 * and gets the type back as its exit status.
 */
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

// This opener and the two below pass 1070, the location that each failure in the table must carry.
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
  // A missing last part is a file not found; a part before it that is missing, or is no directory,
  // is a path not found. The name of 300 letters is over the 255 bytes that common file systems
  // allow for one part.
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
    // Made in small letters while the cases say SUB. If the lookup missed it, reading SUB would
    // give a file not found, and creating SUB would succeed, instead of being denied.
    std::filesystem::create_directory("sub");
    const auto failure = FailureOf(c.operation);
    // Has to stop the test here, since the lines below read the optional's value.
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
    // A difference in presence is reported above; the values are read only when both are there.
    if (failure && c.type) {
      EXPECT_EQ(failure->type, *c.type) << c.name;
      EXPECT_EQ(failure->location, 7500) << c.name;
    }
    // A check that opened the file as a writer does could empty it, and one that tried out a new
    // name could leave an empty file behind.
    EXPECT_EQ(testing::ReadFileBytes("FILE.TXT"), "x\r\n") << c.name;
    EXPECT_FALSE(testing::FileExists("NEW.TXT")) << c.name;
    EXPECT_FALSE(testing::FileExists("sub/NEW.TXT")) << c.name;
  }
}

// The failure type a step raises when run without root's privileges: as
// root, permission bits deny nothing, so the step runs in a child that has
// taken the ids of "nobody". Nothing (0) when the step raised no failure.
FailureType FailureTypeWithoutPrivilege(const std::function<void()>& step) {
  // An ordinary user is already bound by the permission bits, so the step can run in this process.
  if (geteuid() != 0) {
    const auto failure = FailureOf(step);
    return failure ? failure->type : FailureType{0};
  }
  constexpr uid_t kNobody = 65534;
  const pid_t child = fork();
  if (child == 0) {
    // The order matters: after setuid the process has no right left to change its groups, so that
    // call comes last. The extra groups are dropped because one of them might grant access.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      _exit(255);
    }
    const auto failure = FailureOf(step);
    // Only the low eight bits of an exit status reach the parent, so a type has to fit into them,
    // and 255 already stands for ids that could not be changed.
    _exit(failure ? failure->type : 0);
  }
  int status = 0;
  // Polls every 10 milliseconds instead of blocking, so that a step that hangs, say on an opening
  // that waits, cannot hang the whole run.
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 500) {  // five seconds
      kill(child, SIGKILL);
      // Collects the killed child, which would otherwise stay as a zombie.
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the unprivileged step did not end";
      return -1;
    }
    usleep(10'000);
  }
  // An exit status is never negative, so -1 for a child that a signal ended cannot pass for a
  // type.
  return WIFEXITED(status) ? static_cast<FailureType>(WEXITSTATUS(status)) : FailureType{-1};
}

TEST(CheckWritable, AFileOrDirectoryThatMayNotBeWrittenIsDenied) {
  namespace fs = std::filesystem;
  const TempDir dir;
  // The directory is open to others, so that only the bits below deny.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  WriteFileBytes("FILE.TXT", "x\r\n");
  fs::create_directory("sub");
  // The owner loses the write bit too: when the tests run as an ordinary user, the step runs as
  // the owner of these files.
  fs::permissions("FILE.TXT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Reading and searching stay allowed, so SUB is still found as sub and only making an entry in
  // it is denied.
  fs::permissions("sub", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  for (const char* name : {"FILE.TXT", "SUB/NEW.TXT"}) {
    EXPECT_EQ(FailureTypeWithoutPrivilege([&] { CheckWritable(name, 7500); }), ft::kAccessDenied)
        << name;
  }
  // Without its write bit, an ordinary owner could not delete anything left in sub when the
  // directory is cleared.
  fs::permissions("sub", fs::perms::owner_all);
}

}  // namespace
}  // namespace rosta::platform
