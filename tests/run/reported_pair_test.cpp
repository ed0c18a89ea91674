/*
 * The path of REPORTED.WRK depends only on the report's name: the directory part is kept and the
 * file name replaced, while "-" and a bare name give the current directory.
 */
#include "run/reported_pair.h"

#include <gtest/gtest.h>

namespace rosta::run {
namespace {

TEST(ReportedPairFile, LiesInTheReportsDirectoryOrTheCurrentOneForTheStandardOutput) {
  const struct {
    const char* report;
    const char* file;
  } cases[] = {
      {"-", "REPORTED.WRK"},
      {"newnodes.txt", "REPORTED.WRK"},
      {"week/newnodes.txt", "week/REPORTED.WRK"},
      {"/srv/fido/new.txt", "/srv/fido/REPORTED.WRK"},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    options.outputName = c.report;
    EXPECT_EQ(ReportedPairFile(options), c.file) << c.report;
  }
}

}  // namespace
}  // namespace rosta::run
