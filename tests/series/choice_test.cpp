/*
 * Checks which pair of lists ChooseLists picks from a catalogue, which diffs it chains onto a
 * list, and what it returns when no pair can be given. Builders make the SeriesFile values in
 * memory; each test puts them in a SeriesCatalogue, passes it with a Today, and has NamedChoice
 * and NameOf turn the returned variant into names a table can state. The result holds indexes into
 * the catalogue and its own chain, so it must be read against the catalogue it was chosen from.
 */
#include "series/choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rosta::series {
namespace {

// A first line that states the day but no date.
std::string FirstLine(int day) {
  return ";A TQWNet Nodelist -- Day number " + std::to_string(day) + " : 12345";
}

SeriesFile List(const char* file, int day) {
  return {{SeriesKind::List, false, std::to_string(day), true},
          file,
          {},
          DayNumber{day},
          FirstLine(day)};
}

// The name of a packed list carries at most two digits of the day, so day 175 would give "75"; the
// whole day is set apart from them, as the member's name states it.
SeriesFile Packed(const char* file, const char* member, int day) {
  SeriesFile list{{SeriesKind::List, true, std::to_string(day % 100), false},
                  file,
                  member,
                  DayNumber{day},
                  FirstLine(day)};
  return list;
}

// A diff named by `digits` that makes the list of `made` from that of `from`;
// a made list whose first line states no day leaves the day to the digits.
SeriesFile Diff(const char* file, const char* digits, int from, int made, bool dayStated = true) {
  // The last field of the kind tells a name of three digits from a shorter one: "129" gives true,
  // "43" false.
  SeriesFile diff{{SeriesKind::Diff, false, digits, std::string_view(digits).size() == 3}, file};
  diff.firstLine = FirstLine(from);
  // Without a stated day only the base and the digits can date the made list: "03" after 360 is
  // day 3 of the next year. `made` is not read then, and `day` stays unset.
  diff.firstLineMade = dayStated ? FirstLine(made) : ";A no day here";
  if (dayStated) {
    diff.day = DayNumber{made};
  }
  return diff;
}

// A diff cut short after its first line: it makes no list that says a day.
SeriesFile CutShort(const char* file, const char* digits, int from) {
  // With firstLineMade and the day unset, base 163 and the digits "84" are all that is left to
  // date the result, as day 184.
  SeriesFile diff{{SeriesKind::Diff, false, digits, false}, file};
  diff.firstLine = FirstLine(from);
  return diff;
}

// These files have neither a day nor a first line, so the digits are the only hint of their age.
SeriesFile Unreadable(const char* file, SeriesKind kind, const char* digits,
                      FileProblem problem = FileProblem::Damaged) {
  SeriesFile file_{{kind, true, digits, false}, file};
  file_.problem = problem;
  return file_;
}

// A day of a year after a common year.
Today Day(int day) {
  // The year before 1998 has 365 days, so on day 10 the number 360 sorts as 360 - 365 = -5, before
  // day 3.
  return {1998, {day}};
}

// What a choice names, as the tables give it: each list by its file, or
// "made N" for the list the chain makes of day N; "none" for no list.
struct Named {
  const char* outcome;
  std::string newest = "none";
  std::string previous = "none";
  std::size_t chain = 0;
  std::string blocking = {};
};

std::string NameOf(const SeriesCatalogue& catalogue, const PairChosen& pair,
                   const ComparedList& list) {
  // A made list has no file of its own; its step is the index of the diff in the pair's chain that
  // makes it. In a chain to 129, 136 and 143, step 2 is "made 143".
  if (const auto* made = std::get_if<MadeList>(&list)) {
    return "made " + std::to_string(pair.chain[made->step].made.value);
  }
  return catalogue.files[std::get<CatalogueList>(list).file].file;
}

Named NamedChoice(const SeriesCatalogue& catalogue, const ListChoice& choice) {
  if (const auto* pair = std::get_if<PairChosen>(&choice)) {
    return {"chosen", NameOf(catalogue, *pair, pair->newest),
            NameOf(catalogue, *pair, pair->previous), pair->chain.size()};
  }
  if (const auto* noSecond = std::get_if<NoSecondList>(&choice)) {
    return {"no second", catalogue.files[noSecond->newest].file};
  }
  if (const auto* blocked = std::get_if<BlockedByFile>(&choice)) {
    return {"blocked", "none", "none", 0, catalogue.files[blocked->file].file};
  }
  // Every other alternative lands here, NoListOldEnough too, so a test that passes SINCE must look
  // for that one before calling this.
  return {"not found"};
}

// A file that cannot be read is never compared nor chained, even one whose
// day and first line are known, when it is older than what is chosen.
TEST(ChooseLists, AFileThatCannotBeReadIsNeitherComparedNorChained) {
  // Day 71 lies between 68 and 75: if used, the damaged list would become the previous one, and
  // the damaged diff would add a step that makes day 71 from day 68.
  SeriesFile damagedList = List("n.071", 71);
  damagedList.problem = FileProblem::Damaged;
  SeriesFile damagedDiff = Diff("n.d71", "71", 68, 71);
  damagedDiff.problem = FileProblem::Damaged;
  const SeriesCatalogue catalogue{{List("n.068", 68), damagedList, damagedDiff, List("n.075", 75)}};
  const Named named = NamedChoice(catalogue, ChooseLists(catalogue, Day(75)));
  EXPECT_STREQ(named.outcome, "chosen");
  EXPECT_EQ(named.newest, "n.075");
  EXPECT_EQ(named.previous, "n.068");
  EXPECT_EQ(named.chain, 0u);
}

// A diff joins the chain when its base is the day reached so far. From list 122, the diffs to 129,
// 136 and 143 give three steps, and both lists of the pair are made ones, 143 and 136.
TEST(ChooseLists, TakesThePairAndTheChainOfDiffsOfEveryKindOfName) {
  // Of two diffs from 122, the one to 129 is taken first; the chain then stands at 129, where the
  // diff from 122 to 136 no longer fits, so one step remains. A diff to 184 adds no step when the
  // list of day 184 is already there.
  struct Case {
    const char* what;
    std::vector<SeriesFile> files;
    int today;
    const char* outcome;
    const char* newest;
    const char* previous;
    std::size_t chain;
  };
  // A made list that states day 108 on base 122 would go backwards, so that diff is left out and
  // the pair is 122 and 115. A diff with no list to start from gives "not found", since a chain
  // needs a readable list as its base.
  const Case cases[] = {
      {"two lists", {List("n.068", 68), List("n.075", 75)}, 75, "chosen", "n.075", "n.068", 0},
      {"a list and its diff of the same stem",
       {List("tqwnet.163", 163), Diff("tqwnet.d84", "84", 163, 184)},
       190,
       "chosen",
       "made 184",
       "tqwnet.163",
       1},
      {"the list a diff makes beside it",
       {List("tqwnet.163", 163), List("tqwnet.184", 184), Diff("tqwnet.d84", "84", 163, 184)},
       190,
       "chosen",
       "tqwnet.184",
       "tqwnet.163",
       0},
      {"three diffs chained, listed in any order",
       {Diff("N.D43", "43", 136, 143), List("N.122", 122), Diff("NODEDIFF.129", "129", 122, 129),
        Diff("N.ZD6", "6", 129, 136)},
       150,
       "chosen",
       "made 143",
       "made 136",
       3},
      {"a diff that does not chain is not used",
       {List("N.122", 122), Diff("N.D36", "36", 129, 136)},
       150,
       "no second",
       "N.122",
       "none",
       0},
      {"the earliest diff that chains goes first",
       {List("N.122", 122), Diff("N.D36", "36", 122, 136), Diff("N.D29", "29", 122, 129)},
       150,
       "chosen",
       "made 129",
       "N.122",
       1},
      {"a made list's day from the digits after the base, into the new year",
       {List("N.360", 360), Diff("N.D03", "03", 360, 0, false)},
       5,
       "chosen",
       "made 3",
       "N.360",
       1},
      {"a diff cut short, dated from its base, is a link that will be refused",
       {List("tqwnet.163", 163), List("tqwnet.156", 156), CutShort("tqwnet.d84", "84", 163)},
       190,
       "chosen",
       "made 184",
       "tqwnet.163",
       1},
      {"a diff never makes a day before its base",
       {List("N.122", 122), List("N.115", 115), Diff("N.D08", "08", 122, 108)},
       150,
       "chosen",
       "N.122",
       "N.115",
       0},
      {"a packed list counts as its member's day",
       {List("N.068", 68), Packed("N.Z75", "N.075", 75)},
       75,
       "chosen",
       "N.Z75",
       "N.068",
       0},
      {"no list", {Diff("N.D84", "84", 163, 184)}, 190, "not found", "none", "none", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SeriesCatalogue catalogue{c.files};
    const Named named = NamedChoice(catalogue, ChooseLists(catalogue, Day(c.today)));
    // The outcome is a char pointer, which EXPECT_EQ would compare by address; the names are
    // std::string and compare by content.
    EXPECT_STREQ(named.outcome, c.outcome);
    EXPECT_EQ(named.newest, c.newest);
    EXPECT_EQ(named.previous, c.previous);
    EXPECT_EQ(named.chain, c.chain);
  }
}

// An unreadable file blocks when its digits allow a day after the newest list, or when there is no
// pair without it. On day 75, "75" can be day 75, after list 68, so it blocks; "61" is at best day
// 61, before list 75, so it does not.
TEST(ChooseLists, AFileThatCannotBeReadStopsTheRunOnlyWhereAListIsWanted) {
  // The newest list may be a made one: with 122 and a diff to 136, a damaged list of day 129 falls
  // between the two and does not block. Beside list 122 alone, "15" blocks although day 115 is
  // older, as it may be the missing second list.
  struct Case {
    const char* what;
    std::vector<SeriesFile> files;
    int today;
    const char* refused;  // nullptr: the pair is chosen
  };
  // On day 130, "59" can't mean day 159 of this year, more than a week ahead, so day 59 is the
  // latest it can be, well before list 122. "29" gives day 129, after 122, and blocks.
  const Case cases[] = {
      {"a damaged packed list newer than the newest",
       {List("N.068", 68), List("N.061", 61), Unreadable("N.Z75", SeriesKind::List, "75")},
       75,
       "N.Z75"},
      {"an older one",
       {List("N.075", 75), List("N.068", 68), Unreadable("N.Z61", SeriesKind::List, "61")},
       75,
       nullptr},
      {"an ARJ archive without its unpacker, the newest",
       {List("N.068", 68), List("N.061", 61),
        Unreadable("N.J75", SeriesKind::List, "75", FileProblem::NoUnpacker)},
       75,
       "N.J75"},
      {"a damaged packed diff after the newest list",
       {List("N.122", 122), List("N.115", 115), Unreadable("NODEDIFF.Z29", SeriesKind::Diff, "29")},
       130,
       "NODEDIFF.Z29"},
      {"a damaged diff of months ago",
       {List("N.122", 122), List("N.115", 115), Unreadable("NODEDIFF.Z59", SeriesKind::Diff, "59")},
       130,
       nullptr},
      {"a damaged packed list older than the list a diff made",
       {List("N.122", 122), Diff("N.D36", "36", 122, 136),
        Unreadable("N.Z29", SeriesKind::List, "29")},
       140,
       nullptr},
      {"an archive of two lists of one day, with no other pair",
       {List("N.122", 122), Unreadable("N.Z15", SeriesKind::List, "15", FileProblem::Ambiguous)},
       130,
       "N.Z15"},
      {"only an unreadable file", {Unreadable("N.A75", SeriesKind::List, "75")}, 75, "N.A75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SeriesCatalogue catalogue{c.files};
    const Named named = NamedChoice(catalogue, ChooseLists(catalogue, Day(c.today)));
    if (c.refused == nullptr) {
      EXPECT_STREQ(named.outcome, "chosen");
      continue;
    }
    EXPECT_STREQ(named.outcome, "blocked");
    EXPECT_EQ(named.blocking, c.refused);
  }
}

// The lists of a directory as the catalogue holds them, known by their
// names alone.
SeriesCatalogue CatalogueOfNames(const std::vector<std::string>& names) {
  SeriesCatalogue catalogue;
  for (const std::string& name : names) {
    // Names that give no kind, such as NODELIST.ZIP or NODELIST.075~, are left out, so an index
    // into the catalogue may differ from one into `names`.
    if (const auto named = KindOfName(name, "NODELIST", "")) {
      catalogue.files.push_back({*named, name, {}, DayNumberOf(named->digits)});
    }
  }
  return catalogue;
}

// On day 75 the number 82 is seven days ahead and stays this year's, while 83 is eight ahead and
// becomes 83 - 365 = -282, behind 68. On day 10, 360 becomes -5 and 353 becomes -12, so 003 is
// newest and 360 comes next.
TEST(ChooseLists, TakesTheGreatestKeyAndTheGreatestBelowIt) {
  struct Case {
    std::vector<std::string> names;
    int day;
    const char* newest;
    const char* previous;
  };
  const Case cases[] = {
      {{"NODELIST.068", "NODELIST.075"}, 75, "NODELIST.075", "NODELIST.068"},
      {{"NODELIST.075", "NODELIST.068"}, 75, "NODELIST.075", "NODELIST.068"},
      {{"NODELIST.068", "NODELIST.082", "NODELIST.075"}, 75, "NODELIST.082", "NODELIST.075"},
      {{"NODELIST.082", "NODELIST.075", "NODELIST.068"}, 75, "NODELIST.082", "NODELIST.075"},
      {{"NODELIST.083", "NODELIST.068", "NODELIST.075"}, 75, "NODELIST.075", "NODELIST.068"},
      {{"NODELIST.360", "NODELIST.003", "NODELIST.353"}, 10, "NODELIST.003", "NODELIST.360"},
      // Neither a file without a number nor last year's .365 is an empty pick.
      {{"NODELIST.ZIP", "NODELIST.360", "NODELIST.353"}, 10, "NODELIST.360", "NODELIST.353"},
      {{"NODELIST.360", "NODELIST.353", "NODELIST.ZIP"}, 10, "NODELIST.360", "NODELIST.353"},
      {{"NODELIST.365", "NODELIST.075"}, 75, "NODELIST.075", "NODELIST.365"},
      {{"NODELIST.075", "NODELIST.365"}, 75, "NODELIST.075", "NODELIST.365"},
      // A list of the newest's day is never its partner: two spellings of one
      // day, an editor's backup.
      {{"NODELIST.075", "nodelist.075", "NODELIST.068"}, 75, "NODELIST.075", "NODELIST.068"},
      {{"nodelist.075", "NODELIST.068", "NODELIST.075"}, 75, "nodelist.075", "NODELIST.068"},
      {{"NODELIST.075~", "NODELIST.075", "NODELIST.068"}, 75, "NODELIST.075", "NODELIST.068"},
      {{"NODELIST.075", "nodelist.075"}, 75, "NODELIST.075", "none"},
      {{"NODELIST.075", "NODELIST.075~"}, 75, "NODELIST.075", "none"},
      {{"NODELIST.ZIP", "NODELIST.075"}, 75, "NODELIST.075", "none"},
      {{"NODELIST.075", "NODELIST"}, 75, "NODELIST.075", "none"},
      {{"NODELIST.075"}, 75, "NODELIST.075", "none"},
      {{"NODELIST.ZIP", "NODELIST"}, 75, "none", "none"},
      {{}, 75, "none", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names) + " on day " + std::to_string(c.day));
    const SeriesCatalogue catalogue = CatalogueOfNames(c.names);
    const Named named = NamedChoice(catalogue, ChooseLists(catalogue, Day(c.day)));
    EXPECT_EQ(named.newest, c.newest);
    EXPECT_EQ(named.previous, c.previous);
  }
}

// The keys are 5, 5, 68 and 68. NODELIST.068 loses the tie by its place in the list, and can't be
// the previous list either, which must be of an earlier day.
TEST(ChooseLists, TheFirstListedWinsATieAndKeepsItsDigits) {
  const SeriesCatalogue catalogue =
      CatalogueOfNames({"NODELIST.5", "NODELIST.005", "NODELIST.68", "NODELIST.068"});
  const Named named = NamedChoice(catalogue, ChooseLists(catalogue, Day(75)));
  EXPECT_EQ(named.newest, "NODELIST.68");
  EXPECT_EQ(named.previous, "NODELIST.5");
}

// A list of the day whose first line states the date, "August 16, 1996".
SeriesFile Dated(const char* file, int day, const char* date) {
  SeriesFile list = List(file, day);
  // The weekday is fixed text. A date and its day normally agree, as August 16, 1996 is day 213 +
  // 16 = 229; a test may pass a pair that does not.
  list.firstLine = std::string(";A TQWNet Nodelist for Friday, ") + date + " -- Day number " +
                   std::to_string(day) + " : 12345";
  return list;
}

// By number alone N.349 would be the newest, as day 349 has passed on day 362. Its date in 1995
// puts it behind the lists of August 1996, so a stated date outranks the number.
TEST(ChooseLists, TakesTheLatestDateAndTheLatestBeforeIt) {
  const SeriesFile first = Dated("N.349", 349, "December 15, 1995");
  const SeriesFile second = Dated("N.229", 229, "August 16, 1996");
  const SeriesFile third = Dated("N.222", 222, "August 9, 1996");
  // Number and date disagree here, as day 222 of 1996 is August 9. It shares its date with N.229,
  // yet still serves as the previous list, ahead of the one of 1995.
  const SeriesFile thirdOfSecondsDate = Dated("N.222", 222, "August 16, 1996");
  struct Case {
    std::vector<SeriesFile> files;
    const char* newest;
    const char* previous;
  };
  const Case cases[] = {
      {{first, second}, "N.229", "N.349"},
      {{first, second, third}, "N.229", "N.222"},
      {{third, first, second}, "N.229", "N.222"},
      // One date twice: the later day is the newer list.
      {{second, thirdOfSecondsDate, first}, "N.229", "N.222"},
      {{thirdOfSecondsDate, second}, "N.229", "N.222"},
      // A list without a date counts as the day its number gives.
      {{first, List("N.236", 236), second}, "N.236", "N.229"},
  };
  for (const Case& c : cases) {
    const SeriesCatalogue catalogue{c.files};
    const Named named = NamedChoice(catalogue, ChooseLists(catalogue, Day(362)));
    EXPECT_EQ(named.newest, c.newest);
    EXPECT_EQ(named.previous, c.previous);
  }
}
// A year of weekly lists kept, of 2025 and 2026, numbered alike.
TEST(ChooseLists, AYearOfListsKeptIsOrderedByTheirDates) {
  const SeriesFile lastYear073 = Dated("FSXNET.073", 73, "March 14, 2025");
  // On day 73 of 2026, 80 is exactly seven days ahead, so its number alone would make this list
  // the newest. Only the stated date puts it a year back.
  const SeriesFile lastYear080 = Dated("FSXNET.080", 80, "March 21, 2025");
  const SeriesFile thisYear065 = Dated("FSXNET.065", 65, "March 6, 2026");
  const SeriesFile thisYear072 = Dated("FSXNET.072", 72, "March 13, 2026");
  struct Case {
    const char* what;
    std::vector<SeriesFile> files;
    // The year is needed because the length of the year before counts: on day 5 of 2025, 366 has
    // the key 366 - 366 = 0, just before day 1.
    Today today;
    const char* newest;
    const char* previous;
  };
  const Case cases[] = {
      {"last March's beside this March's",
       {lastYear073, lastYear080, thisYear065, thisYear072},
       {2026, {73}},
       "FSXNET.072",
       "FSXNET.065"},
      {"listed the other way",
       {thisYear072, lastYear080, thisYear065, lastYear073},
       {2026, {73}},
       "FSXNET.072",
       "FSXNET.065"},
      {"only last year's", {lastYear073, lastYear080}, {2026, {73}}, "FSXNET.080", "FSXNET.073"},
      {"across the new year, undated",
       {List("N.360", 360), List("N.003", 3), List("N.353", 353)},
       {2026, {10}},
       "N.003",
       "N.360"},
      {"a leap year's last day before the first of the next",
       {List("N.366", 366), List("N.001", 1)},
       {2025, {5}},
       "N.001",
       "N.366"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SeriesCatalogue catalogue{c.files};
    const Named named = NamedChoice(catalogue, ChooseLists(catalogue, c.today));
    EXPECT_EQ(named.newest, c.newest);
    EXPECT_EQ(named.previous, c.previous);
  }
}

// A list whose first line states its day but no date: its date is its day
// number's.
SeriesFile Undated(const char* file, int day) {
  // The year comes from today: seen from day 100 of 1998, day 68 is March 9, 1998.
  SeriesFile list = List(file, day);
  list.firstLine = ";A TQWNet Nodelist -- Day number " + std::to_string(day) + " : 12345";
  return list;
}

// A diff whose made list states its day and no date.
SeriesFile UndatedDiff(const char* file, const char* digits, int from, int made) {
  SeriesFile diff = Diff(file, digits, from, made);
  diff.firstLine = ";A TQWNet Nodelist -- Day number " + std::to_string(from) + " : 12345";
  diff.firstLineMade = ";A TQWNet Nodelist -- Day number " + std::to_string(made) + " : 12345";
  return diff;
}

std::string DateText(const util::ListDate& date) {
  // Months and days are not padded, so a table must write "1998-3-9".
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

// SINCE: the latest list dated at least the days before the newest, a list
// of the catalogue or one the chain makes; none old enough names the
// earliest list and its date.
TEST(ChooseLists, SinceTakesTheLatestListDatedTheDaysBeforeTheNewest) {
  // Kept out of order, so that the result can't come from the listing. From the newest, 96, SINCE
  // 20 asks for day 76 or earlier, which gives 75; 28 just reaches 68, and 29 finds nothing.
  const std::vector<SeriesFile> kept = {Undated("N.082", 82), Undated("N.068", 68),
                                        Undated("N.096", 96), Undated("N.075", 75),
                                        Undated("N.089", 89)};
  // Any day of the chain can be the previous list: 143 - 14 = 129 is made by the first diff, and
  // 143 - 21 = 122 is the base file itself.
  const std::vector<SeriesFile> chain = {
      Undated("N.122", 122), UndatedDiff("NODEDIFF.129", "129", 122, 129),
      UndatedDiff("NODEDIFF.136", "136", 129, 136), UndatedDiff("NODEDIFF.143", "143", 136, 143)};
  // 1998: 3 January, and 26 and 19 December 1997 of last year.
  const std::vector<SeriesFile> newYear = {Undated("N.360", 360), Undated("N.003", 3),
                                           Undated("N.353", 353)};
  // Fourteen days before August 16 is August 2, the date N.215 states, so 14 is met exactly and 15
  // is not.
  const std::vector<SeriesFile> stated = {Dated("N.229", 229, "August 16, 1996"),
                                          Dated("N.222", 222, "August 9, 1996"),
                                          Dated("N.215", 215, "August 2, 1996")};
  // In the new year rows, 14 days before January 3 is December 20, so N.360 of December 26 is too
  // late and N.353 of December 19 is taken.
  struct Case {
    const char* what;
    const std::vector<SeriesFile>& files;
    int today;
    int since;
    const char* outcome;
    const char* newest;
    const char* previous;  // for none old enough: the earliest list and its date
    const char* earliestDate = "";
  };
  const Case cases[] = {
      {"a week", kept, 100, 7, "chosen", "N.096", "N.089"},
      {"two weeks", kept, 100, 14, "chosen", "N.096", "N.082"},
      {"20 days: three weeks back", kept, 100, 20, "chosen", "N.096", "N.075"},
      {"four weeks", kept, 100, 28, "chosen", "N.096", "N.068"},
      {"more than the series holds", kept, 100, 29, "too recent", "N.096", "N.068", "1998-3-9"},
      {"a made list", chain, 150, 14, "chosen", "made 143", "made 129"},
      {"a week back along the chain, as without SINCE", chain, 150, 7, "chosen", "made 143",
       "made 136"},
      {"the chain's base", chain, 150, 21, "chosen", "made 143", "N.122"},
      {"before the chain's base", chain, 150, 22, "too recent", "made 143", "N.122", "1998-5-2"},
      {"into last year", newYear, 10, 14, "chosen", "N.003", "N.353"},
      {"last year, one week", newYear, 10, 7, "chosen", "N.003", "N.360"},
      {"dates the first lines state", stated, 240, 14, "chosen", "N.229", "N.215"},
      {"dates the first lines state, too recent", stated, 240, 15, "too recent", "N.229", "N.215",
       "1996-8-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SeriesCatalogue catalogue{c.files};
    const ListChoice choice = ChooseLists(catalogue, Day(c.today), c.since);
    // This alternative carries the whole pair, whose chain is needed to name a newest list that is
    // made, as in "made 143".
    if (const auto* tooRecent = std::get_if<NoListOldEnough>(&choice)) {
      EXPECT_STREQ("too recent", c.outcome);
      EXPECT_EQ(NameOf(catalogue, tooRecent->pair, tooRecent->pair.newest), c.newest);
      EXPECT_EQ(NameOf(catalogue, tooRecent->pair, tooRecent->earliest), c.previous);
      EXPECT_EQ(DateText(tooRecent->earliestDate), c.earliestDate);
      continue;
    }
    const Named named = NamedChoice(catalogue, choice);
    EXPECT_STREQ(named.outcome, c.outcome);
    EXPECT_EQ(named.newest, c.newest);
    EXPECT_EQ(named.previous, c.previous);
  }
}

// SINCE=0 is no SINCE at all.
TEST(ChooseLists, SinceZeroKeepsTheUsualPair) {
  // Taken literally, 0 days would let the newest list be its own partner; the pair must still be
  // 96 and 82.
  const SeriesCatalogue catalogue{
      {Undated("N.082", 82), Undated("N.068", 68), Undated("N.096", 96)}};
  const Named named = NamedChoice(catalogue, ChooseLists(catalogue, Day(100), 0));
  EXPECT_EQ(named.newest, "N.096");
  EXPECT_EQ(named.previous, "N.082");
}

}  // namespace
}  // namespace rosta::series
