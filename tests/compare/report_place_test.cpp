#include "compare/report_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/failure.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::compare {
namespace {

TEST(CheckReportPlace, FailsAt7500WithTheTypeTheOpeningWouldHaveHad) {
  struct Case {
    const char* name;
    bool held;
    std::optional<FailureType> type;
  };
  const Case cases[] = {
      {"REPORT.TXT", true, std::nullopt},
      {"OLD.TXT", true, std::nullopt},
      {"NODIR/REPORT.TXT", true, failure_type::kPathNotFound},
      {"SUB", true, failure_type::kAccessDenied},
      {"REPORT-?.TXT", false, failure_type::kBadFileName},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::WriteFileBytes("OLD.TXT", "kept\r\n");
    std::filesystem::create_directory("SUB");
    model::RunOptions options;
    options.outputName = c.name;
    options.outputNameHeld = c.held;
    options.overwriteOutput = true;
    std::optional<Failure> failure;
    try {
      CheckReportPlace(options);
    } catch (const Failure& raised) {
      failure = raised;
    }
    EXPECT_EQ(failure.has_value(), c.type.has_value()) << c.name;
    if (failure && c.type) {
      EXPECT_EQ(failure->type, *c.type) << c.name;
      EXPECT_EQ(failure->location, loc::kOpenReport) << c.name;
    }
    EXPECT_FALSE(testing::FileExists("REPORT.TXT")) << c.name;
    EXPECT_EQ(testing::ReadFileBytes("OLD.TXT"), "kept\r\n") << "even to be overwritten";
  }
}

}  // namespace
}  // namespace rosta::compare
