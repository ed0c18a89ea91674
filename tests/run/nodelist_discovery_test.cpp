#include "run/nodelist_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings_fixture.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::run {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

TEST(DayOfYear, AddsTheMonthsBeforeAndADayInEveryFourthYear) {
  struct Case {
    int year;
    int month;
    int day;
    int expected;
  };
  const Case cases[] = {
      {1996, 3, 15, 75}, {1997, 12, 31, 365}, {1996, 12, 31, 366},
      {1997, 1, 10, 10}, {1996, 2, 29, 60},   {1997, 3, 1, 60},
      {2000, 3, 1, 61},  {2100, 3, 1, 61},  // no exception for centuries
  };
  for (const Case& c : cases) {
    const platform::LocalTime today{c.year, c.month, c.day, 12, 0, 0};
    EXPECT_EQ(DayOfYear(today), c.expected) << c.year << '-' << c.month << '-' << c.day;
  }
}

TEST(ExtensionNumber, ReadsTheNumberThatBeginsTheLastThreeCharacters) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"NODELIST.068", 68},
      {"NODELIST.365", 365},
      {"NODELIST.000", 0},
      {"NODELIST.12A", 12},
      {"NODELIST.2.5", 2},
      {"NODELIST.3.5", 4},
      {"NODELIST-12", -12},
      {"7", 7},
      {"NODELIST.ZIP", std::nullopt},
      {"NODELIST", std::nullopt},
      {"NODELIST.5", std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(ExtensionNumber(name), expected) << name;
  }
}

TEST(DayKey, CountsFilesMoreThanAWeekAheadAsLastYears) {
  struct Case {
    int extension, day, key;
  };
  const Case cases[] = {
      {75, 75, 75},   {82, 75, 82},  {83, 75, -282},  {360, 10, -5},
      {353, 10, -12}, {365, 100, 0}, {365, 358, 365},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey(c.extension, c.day), c.key) << c.extension << " on day " << c.day;
  }
}

TEST(ChooseNodelistPair, TakesTheTwoGreatestKeysTheFirstListedOnATie) {
  struct Case {
    std::vector<std::string> names;
    int day;
    std::optional<int> newest;
    std::optional<int> previous;
  };
  const Case cases[] = {
      {{"NODELIST.068", "NODELIST.075"}, 75, 75, 68},
      {{"NODELIST.075", "NODELIST.068"}, 75, 75, 68},
      {{"NODELIST.068", "NODELIST.082", "NODELIST.075"}, 75, 82, 75},
      {{"NODELIST.082", "NODELIST.075", "NODELIST.068"}, 75, 82, 75},
      {{"NODELIST.083", "NODELIST.068", "NODELIST.075"}, 75, 75, 68},
      {{"NODELIST.360", "NODELIST.003", "NODELIST.353"}, 10, 3, 360},
      // Neither a file without a number nor last year's .365 is an empty pick.
      {{"NODELIST.ZIP", "NODELIST.360", "NODELIST.353"}, 10, 360, 353},
      {{"NODELIST.360", "NODELIST.353", "NODELIST.ZIP"}, 10, 360, 353},
      {{"NODELIST.365", "NODELIST.075"}, 75, 75, 365},
      {{"NODELIST.075", "NODELIST.365"}, 75, 75, 365},
      // 440 is last year's 75: a tie, which the file listed first wins.
      {{"NODELIST.075", "NODELIST.440", "NODELIST.068"}, 75, 75, 440},
      {{"NODELIST.440", "NODELIST.075", "NODELIST.068"}, 75, 440, 75},
      {{"NODELIST.ZIP", "NODELIST.075"}, 75, 75, std::nullopt},
      {{"NODELIST.075", "NODELIST"}, 75, 75, std::nullopt},
      {{"NODELIST.075"}, 75, 75, std::nullopt},
      {{"NODELIST.ZIP", "NODELIST"}, 75, std::nullopt, std::nullopt},
      {{}, 75, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names) + " on day " + std::to_string(c.day));
    const NodelistPair pair = ChooseNodelistPair(c.names, c.day);
    EXPECT_EQ(pair.newest ? std::optional(pair.newest->extensionNumber) : std::nullopt, c.newest);
    EXPECT_EQ(pair.previous ? std::optional(pair.previous->extensionNumber) : std::nullopt,
              c.previous);
  }
}

void MakeFiles(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (const auto directory = std::filesystem::path(name).parent_path(); !directory.empty()) {
      std::filesystem::create_directories(directory);
    }
    WriteFileBytes(name, ";A\r\n");
  }
}

TEST(FindNodelists, RebuildsTheNamesFromTheSeriesNameWithThreeDigits) {
  struct Case {
    std::vector<std::string> files;
    platform::LocalTime today;
    const char* inputBase;
    const char* newest;
    const char* previous;
  };
  const Case cases[] = {
      {{"NODELIST.068", "NODELIST.075"},
       {1996, 3, 15, 12, 0, 0},
       "NODELIST",
       "NODELIST.075",
       "NODELIST.068"},
      {{"nodelist.068", "nodelist.075"},
       {1996, 3, 15, 12, 0, 0},
       "NODELIST",
       "NODELIST.075",
       "NODELIST.068"},
      {{"fido/NODELIST.3", "fido/NODELIST.005", "fido/NODELIST.360"},
       {1997, 1, 10, 12, 0, 0},
       "FIDO/NODELIST",
       "FIDO/NODELIST.005",
       "FIDO/NODELIST.360"},
      {{"NL.12A", "NL.009"}, {1996, 3, 15, 12, 0, 0}, "NL", "NL.012", "NL.009"},
      // Another series beside it is not listed.
      {{"NODELIST.068", "NODELIST.075", "NODEDIFF.080"},
       {1996, 3, 15, 12, 0, 0},
       "NODELIST",
       "NODELIST.075",
       "NODELIST.068"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputBase);
    TempDir dir;
    MakeFiles(c.files);
    TestRun test(text::EnglishCatalogue());
    test.clock.SetNow(c.today);
    test.run.options.inputBase = c.inputBase;
    FindNodelists(test.run);
    EXPECT_EQ(test.run.options.inputNewest, c.newest);
    EXPECT_EQ(test.run.options.inputPrevious, c.previous);
  }
}

TEST(FindNodelists, RefusesASeriesWithoutTwoCandidates) {
  struct Case {
    std::vector<std::string> files;
    const char* inputBase;
    const char* firstRow;
    bool usageFollows;
  };
  const Case cases[] = {
      {{}, "NODELIST", "Input file not found!", true},
      {{"NODELIST.ZIP", "NODELIST"}, "NODELIST", "Input file not found!", true},
      {{"NODELIST.075"}, "NOWHERE/NODELIST", "Input file not found!", true},
      {{"NODELIST.075"}, "NODELIST", "No second file found to compare with!", false},
      {{"NODELIST.075", "NODELIST.ZIP"},
       "NODELIST",
       "No second file found to compare with!",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.files));
    TempDir dir;
    MakeFiles(c.files);
    TestRun test(text::EnglishCatalogue());
    test.run.options.inputBase = c.inputBase;
    EXPECT_EQ(ExpectRunEnd([&] { FindNodelists(test.run); }).exitStatus, kExitRefusedOrFailed);
    EXPECT_EQ(test.screen.Rows().front(), c.firstRow);
    EXPECT_EQ(test.screen.KeysWaitedFor(), c.usageFollows ? 1 : 0);
    EXPECT_TRUE(test.run.options.inputNewest.empty());
  }
}

TEST(FindNodelists, ASeriesNameTheCodePageCannotHoldIsABadFileName) {
  TempDir dir;
  MakeFiles({"NODELIST.068", "NODELIST.075"});
  TestRun test(text::EnglishCatalogue());
  test.run.options.inputBase = "NODELIST";
  test.run.options.inputBaseHeld = false;
  try {
    FindNodelists(test.run);
    ADD_FAILURE() << "the name was taken";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kBadFileName);
    EXPECT_EQ(failure.location, loc::kListNodelists);
  }
}

}  // namespace
}  // namespace rosta::run
