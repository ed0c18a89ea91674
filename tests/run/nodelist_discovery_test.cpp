/*
 * Checks how the two newest lists of a series are picked from a directory. A test lays out its
 * files, sets the series name on a TestRun, in some cases also the clock, and calls FindNodelists,
 * which leaves the pair in run.lists or throws. A list's day comes from the date in its first line
 * or, failing that, from the number in its name reckoned against the clock; an archive takes the
 * day of the list packed in it. Refusals end in a RunEnd with their message on the screen model,
 * while a series name that cannot be held ends in a Failure.
 */
#include "run/nodelist_discovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "util/failure_locations.h"

namespace rosta::run {
namespace {

using testing::MakeFiles;
using testing::TempDir;
using testing::WriteFileBytes;

// A file name gives only the day of the year, so a number beyond today's counts as last year's. On
// January 10 1997, day 10, the numbers 3, 005 and 360 make 005 the newest and 3 the previous, with
// 360 the oldest. Extensions that are not all digits (12A, 075~) are passed over, and day 075
// present in two letter cases still fills one place, so 068 is the previous.
TEST(FindNodelists, RebuildsTheNamesFromTheSeriesNameAndTheDigits) {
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
      // Named as they are on disk.
      {{"nodelist.068", "nodelist.075"},
       {1996, 3, 15, 12, 0, 0},
       "NODELIST",
       "nodelist.075",
       "nodelist.068"},
      {{"fido/NODELIST.3", "fido/NODELIST.005", "fido/NODELIST.360"},
       {1997, 1, 10, 12, 0, 0},
       "FIDO/NODELIST",
       "FIDO/NODELIST.005",
       "FIDO/NODELIST.3"},
      {{"NL.12A", "NL.009", "NL.002"}, {1996, 3, 15, 12, 0, 0}, "NL", "NL.009", "NL.002"},
      {{"NODELIST.075~", "NODELIST.075", "nodelist.075", "NODELIST.068"},
       {1996, 3, 15, 12, 0, 0},
       "NODELIST",
       "NODELIST.075",
       "NODELIST.068"},
      // Another series beside it is not listed.
      {{"NODELIST.068", "NODELIST.075", "NODEDIFF.080"},
       {1996, 3, 15, 12, 0, 0},
       "NODELIST",
       "NODELIST.075",
       "NODELIST.068"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputBase);
    // A new directory for each case keeps the files of one case out of the listing of the next.
    TempDir dir;
    MakeFiles(c.files);
    TestRun test(text::EnglishCatalogue());
    test.clock.SetNow(c.today);
    test.run.options.inputBase = c.inputBase;
    FindNodelists(test.run);
    // The directory stays as typed (FIDO/), while the file part has the letter case found on disk
    // (nodelist.075).
    EXPECT_EQ(test.run.lists.newest.name, c.newest);
    EXPECT_EQ(test.run.lists.previous.name, c.previous);
  }
}

// No candidate and one candidate are refused differently: only the first brings up the usage
// screen after its message. A name without a digit extension, or a second spelling of the same
// day, does not count as the second file.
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
      {{"NL.12A", "NL.009"}, "NL", "No second file found to compare with!", false},
      {{"NODELIST.075", "nodelist.075", "NODELIST.075~"},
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
    // The usage screen asks for a key once, even though none is queued here.
    EXPECT_EQ(test.screen.KeysWaitedFor(), c.usageFollows ? 1 : 0);
    // Even when one list was found, the run is left without a newest list.
    EXPECT_TRUE(test.run.lists.newest.name.empty());
  }
}

// The first line of a list of the given date and day.
std::string DatedFirstLine(const char* date, const char* day) {
  return std::string(";A TQWNet Nodelist for ") + date + " -- Day number " + day + " : 12345";
}

// A stated date outranks the number in the name. The list numbered 349 is dated December 1995, so
// it falls behind number 229 of August 1996; with its first line reduced to ";A" the same number
// counts as this year's and becomes the newest.
TEST(FindNodelists, TheListsDatesChooseThePair) {
  struct List {
    const char* name;
    std::string firstLine;
  };
  const List lastDecember{"TQWNET.349", DatedFirstLine("Friday, December 15, 1995", "349")};
  const List august9{"TQWNET.222", DatedFirstLine("Friday, August 9, 1996", "222")};
  const List august16{"TQWNET.229", DatedFirstLine("Friday, August 16, 1996", "229")};
  const List undated{"TQWNET.236", ";A TQWNet Nodelist -- Day number 236 : 12345"};
  struct Case {
    const char* what;
    std::vector<List> lists;
    const char* newest;
    const char* previous;
  };
  const Case cases[] = {
      {"a year-old list beside this August's",
       {lastDecember, august16},
       "TQWNET.229",
       "TQWNET.349"},
      {"and the week before", {august9, lastDecember, august16}, "TQWNET.229", "TQWNET.222"},
      {"dates that agree", {august9, august16}, "TQWNET.229", "TQWNET.222"},
      // An undated list counts as the day its number gives, here this year's.
      {"the previous by day undated",
       {lastDecember, undated, august16},
       "TQWNET.236",
       "TQWNET.229"},
      {"the newest by day undated", {{"TQWNET.349", ";A"}, august16}, "TQWNET.349", "TQWNET.229"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const List& list : c.lists) {
      // One call for each list, because each file needs a first line of its own.
      MakeFiles({list.name}, list.firstLine);
    }
    TestRun test(text::EnglishCatalogue());
    // The clock must stand past day 349: only then would the number alone make TQWNET.349 a list
    // of this December, so that the date has something to overrule.
    test.clock.SetNow({1996, 12, 27, 12, 0, 0});  // day 362
    test.run.options.inputBase = "TQWNET";
    FindNodelists(test.run);
    EXPECT_EQ(test.run.lists.newest.name, c.newest);
    EXPECT_EQ(test.run.lists.previous.name, c.previous);
  }
}

TEST(FindNodelists, ASeriesNameTheCodePageCannotHoldIsABadFileName) {
  TempDir dir;
  MakeFiles({"NODELIST.068", "NODELIST.075"});
  TestRun test(text::EnglishCatalogue());
  test.run.options.inputBase = "NODELIST";
  // The name itself is good and both its lists exist, so the flag alone must cause the failure.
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

namespace rosta::run {
namespace {

// Packs files of the current directory into a ZIP archive and removes them.
void ZipAway(const std::string& archive, const std::string& files) {
  // ASSERT_EQ leaves only this helper, not the test that called it; the test then goes on without
  // the archive.
  ASSERT_EQ(std::system(("zip -q -m " + archive + ' ' + files).c_str()), 0);
}

// Both lists of the first pair come out of archives, although the plain NODELIST.061 lies beside
// them: being plain helps only against an archive of the same day.
TEST(FindNodelists, AnArchiveCountsAsTheDayOfTheListInsideItAndAPlainListWinsItsDay) {
  TempDir dir;
  MakeFiles({"NODELIST.068", "NODELIST.061", "README"});
  ZipAway("NODELIST.Z68", "NODELIST.068");
  ZipAway("NODELIST.Z61", "README");  // no list inside: no candidate
  MakeFiles({"NODELIST.075"});
  ZipAway("NODELIST.Z75", "NODELIST.075");
  TestRun test(text::EnglishCatalogue());
  test.run.options.inputBase = "NODELIST";
  FindNodelists(test.run);
  EXPECT_EQ(test.run.lists.newest.name, "NODELIST.075");
  // The name is that of the list inside, while the source keeps the archive and the member to read
  // from it.
  EXPECT_EQ(test.run.lists.newest.source.file, "NODELIST.Z75");
  EXPECT_EQ(test.run.lists.newest.source.member, "NODELIST.075");
  EXPECT_EQ(test.run.lists.newest.shown, "NODELIST.075 (from NODELIST.Z75)");
  EXPECT_EQ(test.run.lists.previous.name, "NODELIST.068");
  EXPECT_EQ(test.run.lists.previous.source.file, "NODELIST.Z68");

  // The plain list now stands beside its archive. The same run is used again, so the member and
  // the shown text of the first search must be replaced, not kept.
  MakeFiles({"NODELIST.075"});
  FindNodelists(test.run);
  EXPECT_EQ(test.run.lists.newest.source.file, "NODELIST.075");
  EXPECT_EQ(test.run.lists.newest.source.member, "");
  EXPECT_EQ(test.run.lists.newest.shown, "NODELIST.075");
}

// An unreadable archive is refused only when the pair depends on it. Beside plain lists 075 and
// 068 a bad A68 is ignored, but with 075 alone it is the only possible previous list.
TEST(FindNodelists, AnArchiveThatCannotBeReadIsRefusedByNameWhereAListIsWanted) {
  const struct {
    std::vector<std::string> files;
    bool refused;
  } cases[] = {
      {{"NODELIST.A75"}, true},
      {{"NODELIST.068", "NODELIST.J75"}, true},                   // newer than the newest
      {{"NODELIST.075", "NODELIST.068", "NODELIST.A68"}, false},  // the plain lists serve
      {{"NODELIST.075", "NODELIST.A68"}, true},                   // no previous without it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.files));
    TempDir dir;
    MakeFiles(c.files);
    TestRun test(text::EnglishCatalogue());
    test.run.options.inputBase = "NODELIST";
    if (!c.refused) {
      EXPECT_NO_THROW(FindNodelists(test.run));
      continue;
    }
    EXPECT_EQ(ExpectRunEnd([&] { FindNodelists(test.run); }).exitStatus, kExitRefusedOrFailed);
    // The refused cases list the bad archive last, which this relies on.
    const std::string archive = c.files.back();
    const std::string row = "Nodelist or nodediff that cannot be read (damaged or cut short): ";
    EXPECT_EQ(test.screen.Rows().front(), row + archive);
    std::string logged = "   ";
    logged.append(row).append(archive);
    // The log is searched rather than compared whole, since only the indented message row matters
    // here.
    EXPECT_NE(testing::ReadFileBytes("ERROR.WRK").find(logged + "\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace rosta::run
