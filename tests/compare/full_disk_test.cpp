// A full disk under a work file: the phase fails at the step whose lines
// were lost, never later and never silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "compare/phases.h"
#include "compare/work_files.h"
#include "compare_fixture.h"
#include "platform/failure.h"
#include "util/failure_locations.h"

namespace rosta::compare {
namespace {

TEST(WorkFilesOnAFullDisk, FailAtTheWriteThatLostTheLines) {
  const struct {
    const char* name;
    const std::string& fullFile;
    std::function<void(model::RunContext&)> phase;
    FailureLocation location;
  } cases[] = {
      {"comparison, first listing's records", kFirstRecordFile, CompareListings,
       loc::kWriteFirstRecord},
      {"comparison, second listing's records", kSecondRecordFile, CompareListings,
       loc::kWriteSecondRecord},
      {"comparison, first listing's lines", kFirstScratchFile, CompareListings,
       loc::kWriteFirstBlockLine},
      {"comparison, second listing's lines", kSecondScratchFile, CompareListings,
       loc::kWriteSecondBlockLine},
      {"sort of the first file", kFirstScratchFile,
       [](model::RunContext& run) { SortWorkFile(WorkFile::First, run); }, loc::kWriteSortedLine},
      {"sort of the second file", kSecondScratchFile,
       [](model::RunContext& run) { SortWorkFile(WorkFile::Second, run); }, loc::kWriteSortedLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun test;
    WriteLines(kFirstWorkFile, {"new", "same"});
    WriteLines(kSecondWorkFile, {"same", "gone"});
    std::filesystem::create_symlink("/dev/full", c.fullFile);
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
