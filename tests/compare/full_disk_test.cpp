// A full disk under a work file: the phase fails at the step whose lines
// were lost, never later and never silently. The disk is a limit on the size
// of files, since the work files are never reached through a link.
#include <gtest/gtest.h>

#include <functional>

#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "compare_fixture.h"
#include "platform/failure.h"
#include "support/file_size_limit.h"
#include "util/failure_locations.h"

namespace rosta::compare {
namespace {

// A line longer than the room each case leaves, which the records of two
// lines (16 bytes each) fit in.
constexpr const char* kLongLine = "a system whose line is longer than the room";

TEST(WorkFilesOnAFullDisk, FailAtTheWriteThatLostTheLines) {
  // The comparison writes the records of the first listing, then those of
  // the second, then the second's lines left, then the first's.
  const struct {
    const char* name;
    Lines first;
    Lines second;
    rlim_t room;
    std::function<void(model::RunContext&)> phase;
    FailureLocation location;
  } cases[] = {
      {"comparison, first listing's records",
       {"new", "same"},
       {"same", "gone"},
       0,
       CompareListings,
       loc::kWriteFirstRecord},
      {"comparison, second listing's records",
       {"same"},
       {"same", "gone", "more"},
       20,
       CompareListings,
       loc::kWriteSecondRecord},
      {"comparison, second listing's lines",
       {"same"},
       {"same", kLongLine},
       33,
       CompareListings,
       loc::kWriteSecondBlockLine},
      {"comparison, first listing's lines",
       {"same", kLongLine},
       {"same", "gone"},
       33,
       CompareListings,
       loc::kWriteFirstBlockLine},
      {"sort of the first file",
       {"new", "same"},
       {"same", "gone"},
       0,
       [](model::RunContext& run) { SortWorkFile(WorkFile::First, run); },
       loc::kWriteSortedLine},
      {"sort of the second file",
       {"new", "same"},
       {"same", "gone"},
       0,
       [](model::RunContext& run) { SortWorkFile(WorkFile::Second, run); },
       loc::kWriteSortedLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun test;
    WriteLines(kFirstWorkFile, c.first);
    WriteLines(kSecondWorkFile, c.second);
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
