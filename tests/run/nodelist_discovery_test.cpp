/*
 * Checks how the two nodelists to compare are found, from the day arithmetic up to FindNodelists
 * working on real files. The first tests call the pure steps: day of the year, number in an
 * extension, day key, and choice by key or by date. The FindNodelists tests then make files in a
 * temporary directory, set the series name in the run's options and read the result from
 * run.lists. The TempDir has to exist before the files are made, because their names are relative
 * to the current directory. Refusals are checked by exit status, screen rows and, for archives,
 * the log.
 */
#include "run/nodelist_discovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run/list_choice.h"
#include "settings_fixture.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "util/failure_locations.h"

namespace rosta::run {
namespace {

using testing::MakeFiles;
using testing::TempDir;
using testing::WriteFileBytes;

// March 15, 1996 is 31 + 29 + 15 = 75, while March 1 is day 60 in 1997 and day 61 in 1996. Any
// year divisible by four gets the extra day, so 2100 gives 61 as well.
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

// The number is what follows the last dot, so NODE.LIST.075 gives 75, and a name without a dot has
// none, even if it is a digit. Signs and blanks, which the usual number parsers accept, are
// refused here, as are four digits and values outside 1 to 366.
TEST(ExtensionNumber, TakesOnlyOneToThreeDigitsGivingADayOfTheYear) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"NODELIST.068", 68},
      {"NODELIST.365", 365},
      {"NODELIST.366", 366},
      {"NODELIST.001", 1},
      {"NODELIST.75", 75},
      {"NODELIST.5", 5},
      {"NODE.LIST.075", 75},
      {"NODELIST.000", std::nullopt},
      {"NODELIST.367", std::nullopt},
      {"NODELIST.440", std::nullopt},
      {"NODELIST.075~", std::nullopt},  // an editor's backup
      {"NODELIST.12A", std::nullopt},
      {"NODELIST.0075", std::nullopt},
      {"NODELIST.-12", std::nullopt},
      {"NODELIST.+75", std::nullopt},
      {"NODELIST. 75", std::nullopt},
      {"NODELIST.", std::nullopt},
      {"NODELIST.ZIP", std::nullopt},
      {"NODELIST", std::nullopt},
      {"7", std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(ExtensionNumber(name), expected) << name;
  }
}

// On day 75 a file numbered 82 is exactly seven days ahead and keeps its number; 83 is eight ahead
// and becomes 83 - 365 = -282. Keys can thus be negative, and 0 is a real one: 365 on day 100.
// Code that took 0 or less for "nothing found" would lose last year's lists.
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

// On day 10 the files 360, 003 and 353 have the keys -5, 3 and -12, so 003 is the newest and 360
// the previous. The previous key must be strictly smaller, so a second file of the same day is
// never compared with the first. Several cases repeat the same names in another order to show that
// listing order does not change the days chosen.
TEST(ChooseNodelistPair, TakesTheGreatestKeyAndTheGreatestBelowIt) {
  struct Case {
    std::vector<std::string> names;
    int day;
    // The numbers expected are those in the file names, not the keys; nullopt means no such list.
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
      // A list of the newest's day is never its partner: two spellings of one
      // day, an editor's backup.
      {{"NODELIST.075", "nodelist.075", "NODELIST.068"}, 75, 75, 68},
      {{"nodelist.075", "NODELIST.068", "NODELIST.075"}, 75, 75, 68},
      {{"NODELIST.075~", "NODELIST.075", "NODELIST.068"}, 75, 75, 68},
      {{"NODELIST.075", "nodelist.075"}, 75, 75, std::nullopt},
      {{"NODELIST.075", "NODELIST.075~"}, 75, 75, std::nullopt},
      {{"NODELIST.ZIP", "NODELIST.075"}, 75, 75, std::nullopt},
      {{"NODELIST.075", "NODELIST"}, 75, 75, std::nullopt},
      {{"NODELIST.075"}, 75, 75, std::nullopt},
      {{"NODELIST.ZIP", "NODELIST"}, 75, std::nullopt, std::nullopt},
      {{}, 75, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names) + " on day " + std::to_string(c.day));
    const NodelistPair pair = ChooseNodelistPair(SeriesCandidates(c.names, c.day));
    // Only the number is compared here, so this test cannot tell which of two spellings of a day
    // was taken.
    EXPECT_EQ(pair.newest ? std::optional(pair.newest->extensionNumber) : std::nullopt, c.newest);
    EXPECT_EQ(pair.previous ? std::optional(pair.previous->extensionNumber) : std::nullopt,
              c.previous);
  }
}

// 5 and 005 share one key, as do 68 and 068; the first listed of each wins. The pick carries the
// extension as written, because a name rebuilt from the number alone would turn 005 into 5 and
// miss the file.
TEST(ChooseNodelistPair, TheFirstListedWinsATieAndKeepsItsDigits) {
  const NodelistPair pair = ChooseNodelistPair(
      SeriesCandidates({"NODELIST.5", "NODELIST.005", "NODELIST.68", "NODELIST.068"}, 75));
  ASSERT_TRUE(pair.newest && pair.previous);
  EXPECT_EQ(pair.newest->extension, "68");
  EXPECT_EQ(pair.previous->extension, "5");
}

// The date decides and the day number does not: 349 of December 1995 comes before 229 of August
// 1996. The candidates may come in any order, and two of one date never form a pair.
TEST(ChooseNodelistPairByDates, TakesTheLatestDateAndTheLatestBeforeIt) {
  // By number alone this pick would be the newest of the three, which is what the dates have to
  // overrule.
  const NodelistPick first{349, 349, "349"};
  const NodelistPick second{229, 229, "229"};
  const NodelistPick third{222, 222, "222"};
  const util::ListDate lastDecember{1995, 12, 15};
  const util::ListDate august9{1996, 8, 9};
  const util::ListDate august16{1996, 8, 16};
  struct Case {
    std::vector<DatedNodelist> candidates;
    std::optional<int> newest;
    std::optional<int> previous;
  };
  const Case cases[] = {
      {{{first, lastDecember}, {second, august16}}, 229, 349},
      {{{first, lastDecember}, {second, august16}, {third, august9}}, 229, 222},
      {{{third, august9}, {first, lastDecember}, {second, august16}}, 229, 222},
      // One date twice: the first listed is the newest, the other no partner.
      {{{second, august16}, {third, august16}, {first, lastDecember}}, 229, 349},
      {{{second, august16}, {third, august16}}, 229, std::nullopt},
      {{}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const NodelistPair pair = ChooseNodelistPairByDates(c.candidates);
    EXPECT_EQ(pair.newest ? std::optional(pair.newest->extensionNumber) : std::nullopt, c.newest);
    EXPECT_EQ(pair.previous ? std::optional(pair.previous->extensionNumber) : std::nullopt,
              c.previous);
  }
}

// The directory is spelled as in the option and the file name as on disk: files under fido/ are
// found for FIDO/NODELIST and named FIDO/NODELIST.005. In that case the day is 10, so 360 counts
// as last year's and the pair is 005 and 3, each with its own digits.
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
    TempDir dir;
    MakeFiles(c.files);
    TestRun test(text::EnglishCatalogue());
    // The day keys are reckoned from this clock, so it is set before the search.
    test.clock.SetNow(c.today);
    test.run.options.inputBase = c.inputBase;
    FindNodelists(test.run);
    EXPECT_EQ(test.run.lists.newest.name, c.newest);
    EXPECT_EQ(test.run.lists.previous.name, c.previous);
  }
}

// With no numbered file at all the input file is reported as not found and the usage follows; with
// just one day on hand the second file is reported missing and no usage is shown. Files of one day
// in two spellings still count as one.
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
    // The usage text waits for a key, so the count of keys tells whether it was shown.
    EXPECT_EQ(test.screen.KeysWaitedFor(), c.usageFollows ? 1 : 0);
    // Even where a newest list was found, its name is not left in the run when the search is
    // refused.
    EXPECT_TRUE(test.run.lists.newest.name.empty());
  }
}

// The first line of a list of the given date and day.
std::string DatedFirstLine(const char* date, const char* day) {
  return std::string(";A TQWNet Nodelist for ") + date + " -- Day number " + day + " : 12345";
}

// On day 362 none of the numbers lies ahead, so by day 349 would be the newest. Its first line
// says 1995, though, and 229 says August 1996, so the dates turn the order round. If either list
// of the pair chosen by day states no date, the order by day stands: 349 stays ahead of 236 or
// 229.
TEST(FindNodelists, TheListsDatesChooseWhenTheNewestByDayIsTheOlder) {
  struct List {
    const char* name;
    std::string firstLine;
  };
  const List lastDecember{"TQWNET.349", DatedFirstLine("Friday, December 15, 1995", "349")};
  const List august9{"TQWNET.222", DatedFirstLine("Friday, August 9, 1996", "222")};
  const List august16{"TQWNET.229", DatedFirstLine("Friday, August 16, 1996", "229")};
  // It states a day number but no date; the number alone does not make it a dated list.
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
      {"the previous by day undated",
       {lastDecember, undated, august16},
       "TQWNET.349",
       "TQWNET.236"},
      {"the newest by day undated", {{"TQWNET.349", ";A"}, august16}, "TQWNET.349", "TQWNET.229"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const List& list : c.lists) {
      // The first line is the file's content, which is where the search finds the date.
      MakeFiles({list.name}, list.firstLine);
    }
    TestRun test(text::EnglishCatalogue());
    test.clock.SetNow({1996, 12, 27, 12, 0, 0});  // day 362
    test.run.options.inputBase = "TQWNET";
    FindNodelists(test.run);
    EXPECT_EQ(test.run.lists.newest.name, c.newest);
    EXPECT_EQ(test.run.lists.previous.name, c.previous);
  }
}

// Both lists exist and would make a pair, so the failure can only come from the flag that says the
// name was not held.
TEST(FindNodelists, ASeriesNameTheCodePageCannotHoldIsABadFileName) {
  TempDir dir;
  MakeFiles({"NODELIST.068", "NODELIST.075"});
  TestRun test(text::EnglishCatalogue());
  test.run.options.inputBase = "NODELIST";
  test.run.options.inputBaseHeld = false;
  try {
    FindNodelists(test.run);
    // Reached only if the search returns normally; without it the test would pass with nothing
    // thrown.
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

// Exactly three characters count, and the last two must be digits: Z5 and Z567 are not taken. A
// leading 3 makes a plain day number such as 356, whereas 7 is free for archives because no day
// reaches 700.
TEST(IsPackedExtension, TakesThePackersLetterOr7AndTwoDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"Z56", true},  {"a49", true},  {"756", true},   {"J00", true},  {"356", false},
      {"ZIP", false}, {"Z5", false},  {"Z567", false}, {"Z5A", false}, {"-56", false},
      {"D56", false}, {"d84", false},  // a nodediff of the series' own stem
  };
  for (const auto& [extension, packed] : cases) {
    EXPECT_EQ(IsPackedExtension(extension), packed) << extension;
  }
}

// Two digits fit up to four days a year, and the latest one not more than a week ahead is meant.
// On day 356, 60 gives 360, four days ahead, but 66 gives 266, since 366 is ten ahead. On day 10,
// 56 means last year's 356, with the key 356 - 365 = -9.
TEST(LatestDayKey, IsTheLatestDayEndingInAnArchivesDigitsByTheDayKeys) {
  const struct {
    const char* extension;
    int today;
    int key;
  } cases[] = {
      {"A56", 356, 356}, {"A56", 200, 156}, {"A56", 10, -9},
      {"A00", 356, 300}, {"A60", 356, 360}, {"A66", 356, 266},
  };
  for (const auto& c : cases) {
    // The pointer is moved past the packer's letter, so only the two digits are passed.
    EXPECT_EQ(LatestDayKey(c.extension + 1, c.today), c.key)
        << c.extension << " on day " << c.today;
  }
}

// The first fitting member is taken, not the one with the latest day: nodelist.356 wins because it
// is listed before NODELIST.349. An archive inside the archive, a diff and the number 400 do not
// fit, and the result is then empty.
TEST(SeriesMember, IsTheFirstMemberNamedLikeTheSeriesWithADayNumber) {
  const struct {
    std::vector<std::string> members;
    std::optional<std::string> member;
  } cases[] = {
      {{"README", "nodelist.356", "NODELIST.349"}, "nodelist.356"},
      {{"NODELIST.Z56", "NODELIST.TXT", "NODEDIFF.356", "NODELIST.400"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeriesMember(c.members, "NODELIST"), c.member) << ::testing::PrintToString(c.members);
  }
  // A member name with a directory or drive in it is not skipped like an unfitting one: the whole
  // archive is refused as damaged, even though the last part of the name would fit.
  for (const char* path : {"FIDO/NODELIST.356", "../NODELIST.356", "C:\\NODELIST.356"}) {
    const auto failure = testing::FailureOf([&] { SeriesMember({path}, "NODELIST"); });
    ASSERT_TRUE(failure.has_value()) << path;
    EXPECT_EQ(failure->type, failure_type::kDamagedArchive) << path;
    EXPECT_EQ(failure->location, loc::kReadArchiveMembers) << path;
  }
}

// Packs files of the current directory into a ZIP archive and removes them.
void ZipAway(const std::string& archive, const std::string& files) {
  // Needs the zip program on the path. The -m option moves the files in, so afterwards the list
  // exists only inside the archive. A failed assertion leaves just this helper, and the calling
  // test goes on.
  ASSERT_EQ(std::system(("zip -q -m " + archive + ' ' + files).c_str()), 0);
}

// Once packed, days 68 and 75 exist only in archives and 61 as a plain file. Both archives are
// chosen over the plain 61, so the day counts before the kind of file.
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
  // The name is that of the list, while the source says where its bytes are: the archive and the
  // member in it.
  EXPECT_EQ(test.run.lists.newest.source.file, "NODELIST.Z75");
  EXPECT_EQ(test.run.lists.newest.source.member, "NODELIST.075");
  EXPECT_EQ(test.run.lists.newest.shown, "NODELIST.075 (from NODELIST.Z75)");
  EXPECT_EQ(test.run.lists.previous.name, "NODELIST.068");
  EXPECT_EQ(test.run.lists.previous.source.file, "NODELIST.Z68");

  // Day 75 now exists both plain and packed. The same run is searched again, so the member and the
  // shown name left by the first search must be replaced too.
  MakeFiles({"NODELIST.075"});
  FindNodelists(test.run);
  EXPECT_EQ(test.run.lists.newest.source.file, "NODELIST.075");
  EXPECT_EQ(test.run.lists.newest.source.member, "");
  EXPECT_EQ(test.run.lists.newest.shown, "NODELIST.075");
}

// The files are made under archive names without being packed, so they cannot be opened as
// archives. One is passed over only where plain lists already give a pair without it: 075 and 068
// do, 075 alone does not.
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
    // The archive must stand last in a refused case's files, as its name is taken from there.
    const std::string archive = c.files.back();
    const std::string row = "Nodelist or nodediff that cannot be read (damaged or cut short): ";
    EXPECT_EQ(test.screen.Rows().front(), row + archive);
    // In the log the row is indented by three blanks and ends in CR LF. It is searched for, not
    // compared with the whole file, because other lines may stand around it.
    std::string logged = "   ";
    logged.append(row).append(archive);
    EXPECT_NE(testing::ReadFileBytes("ERROR.WRK").find(logged + "\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace rosta::run
