/*
 * Checks the log that the program keeps in ERROR.WRK: the dated header line, the entries appended
 * under it, and what happens when the file can't be written. The clock of TestRun supplies the
 * date, so expected headers can be spelled out. A log that fails throws a Failure whose location
 * comes from the caller's list, or from the log's own step if the list is empty.
 */
#include "run/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "settings_fixture.h"
#include "support/failure_of.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace rosta::run {
namespace {

using testing::CrLfLines;
using testing::FailureOf;
using testing::ReadFileBytes;
using testing::TempDir;

// Only the French edition tells the two orders apart, since the English one puts the month first
// anyway.
TEST(LogHeaderLine, PutsDayAndMonthInTheEditionsOrderUnlessMonthFirstIsAsked) {
  struct Case {
    const text::MessageCatalogue& messages;
    HeaderOrder order;
    const char* expected;
  };
  const Case cases[] = {
      {text::EnglishCatalogue(), HeaderOrder::Edition, "November 05 1996  14:03:59"},
      {text::EnglishCatalogue(), HeaderOrder::MonthFirst, "November 05 1996  14:03:59"},
      {text::FrenchCatalogue(), HeaderOrder::Edition, "05 Novembre 1996  14:03:59"},
      {text::FrenchCatalogue(), HeaderOrder::MonthFirst, "Novembre 05 1996  14:03:59"},
  };
  for (const Case& c : cases) {
    TestRun test(c.messages);
    test.clock.SetNow({1996, 11, 5, 14, 3, 59});
    EXPECT_EQ(LogHeaderLine(test.run, c.order), c.expected);
  }
}

TEST(AppendLogEntry, AppendsEachEntryBehindTheOlderOnesWithCrLfLines) {
  TempDir dir;
  TestRun test(text::EnglishCatalogue());
  test.clock.SetNow({1996, 11, 5, 14, 3, 59});
  AppendLogEntry(test.run, {"   Input file not found"});
  test.clock.SetNow({1996, 11, 6, 9, 0, 1});
  AppendLogEntry(test.run, {"   Illegal command line", "   - `x'"});
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({"November 05 1996  14:03:59", "   Input file not found",
                       "November 06 1996  09:00:01", "   Illegal command line", "   - `x'"}));
}

TEST(AppendLogEntry, FrenchMonthNamesAreWrittenAsCodePage850Bytes) {
  TempDir dir;
  TestRun test(text::FrenchCatalogue());
  test.clock.SetNow({1996, 8, 1, 7, 8, 9});
  // The caller passes its lines already in code page 850, while the month name in the header is
  // converted on the way: 0x96 and 0x82 are its û and é.
  AppendLogEntry(test.run, {Cp850("   Manque de mémoire")});
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({"01 Ao\x96t 1996  07:08:09", "   Manque de m\x82moire"}));
}

TEST(AppendLogEntry, AFailingLogIsReportedAtTheStepThatLostTheText) {
  enum class Log { Directory, OnAFullDisk, ALinkInItsPlace };
  struct Case {
    const char* what;
    Log log;
    // All rows fail at the opening or the header, so the first location is the one reported.
    std::initializer_list<FailureLocation> locations;
    Failure expected;
  };
  const Case cases[] = {
      {"no locations: the log's own step", Log::Directory, {}, {75, loc::kAppendErrorLog}},
      {"cannot be opened", Log::Directory, {20051, 20052}, {75, 20051}},
      {"header lost on a full disk", Log::OnAFullDisk, {20001, 20002, 20003}, {61, 20001}},
      {"never written through a link", Log::ALinkInItsPlace, {20051, 20052}, {81, 20051}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Declared outside the switch so that the limit still holds during the append, and lifted at
    // the end of each pass.
    std::optional<testing::FileSizeLimit> fullDisk;
    switch (c.log) {
      case Log::Directory:
        std::filesystem::create_directory("ERROR.WRK");
        break;
      case Log::OnAFullDisk:
        fullDisk.emplace(0);
        break;
      case Log::ALinkInItsPlace:
        std::filesystem::create_symlink("elsewhere.txt", "ERROR.WRK");
        break;
    }
    TestRun test(text::EnglishCatalogue());
    const auto failure = FailureOf([&] {
      AppendLogEntry(test.run, {"   one", "   two"}, HeaderOrder::Edition, c.locations);
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->type, c.expected.type);
    EXPECT_EQ(failure->location, c.expected.location);
    // The link points to a file that doesn't exist; writing through it would create that file.
    EXPECT_FALSE(std::filesystem::exists("elsewhere.txt"));
  }
}

}  // namespace
}  // namespace rosta::run
