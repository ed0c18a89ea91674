// A full disk under a work file: the phase fails at the step whose lines
// were lost, never later and never silently. The disk is a limit on the size
// of files, since the work files are never reached through a link.
#include <gtest/gtest.h>

#include <functional>

#include "compare/phases.h"
#include "compare/work_files.h"
#include "compare_fixture.h"
#include "platform/failure.h"
#include "support/file_size_limit.h"
#include "util/failure_locations.h"

namespace rosta::compare {
namespace {

TEST(WorkFilesOnAFullDisk, FailAtTheWriteThatLostTheLines) {
  // The comparison writes the second listing's line (6 bytes) before the
  // first listing's (14 bytes): room for 10 bytes a file fills only the
  // first listing's file.
  const struct {
    const char* name;
    rlim_t room;
    std::function<void(model::RunContext&)> phase;
    FailureLocation location;
  } cases[] = {
      {"comparison, first listing's lines", 10, CompareListings, loc::kWriteFirstBlockLine},
      {"comparison, second listing's lines", 0, CompareListings, loc::kWriteSecondBlockLine},
      {"sort of the first file", 0,
       [](model::RunContext& run) { SortWorkFile(WorkFile::First, run); }, loc::kWriteSortedLine},
      {"sort of the second file", 0,
       [](model::RunContext& run) { SortWorkFile(WorkFile::Second, run); }, loc::kWriteSortedLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun test;
    WriteLines(kFirstWorkFile, {"a new system", "same"});
    WriteLines(kSecondWorkFile, {"same", "gone"});
    const testing::FileSizeLimit fullDisk(c.room);
    try {
      c.phase(test.run);
      ADD_FAILURE() << "the phase ended as if its lines were written";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.type, failure_type::kDiskFull);
      EXPECT_EQ(failure.location, c.location);
    }
  }
}

}  // namespace
}  // namespace rosta::compare
