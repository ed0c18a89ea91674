/*
 * Feeds hand-built SeriesFile records to ChooseLists and checks which two lists it picks, how many
 * diffs have to be applied and when an unreadable file ends the choice. The helpers fill the
 * records in memory, so no list is read from disk, and today's day is passed as a plain number.
 * Both ChooseLists tests run a table of cases through a SeriesCatalogue. The last two tests check
 * the rules for digits and file names, DayAfter and KindOfName, with plain arguments.
 */
#include "run/list_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/series_catalogue.h"

namespace rosta::run {
namespace {

// Only the day number varies; date and CRC stay the same, so two of these lines differ just where
// their lists' days do.
std::string FirstLine(int day) {
  return ";A TQWNet Nodelist for Friday, May 2, 2014 -- Day number " + std::to_string(day) +
         " : 12345";
}

// The digits are not padded: day 68 gives "68" though the file is N.068. The member is empty
// because the list lies plain on disk.
SeriesFile List(const char* file, int day) {
  return {{SeriesKind::List, false, std::to_string(day)}, file, {}, day, FirstLine(day)};
}

// Here `file` is the archive and `member` the list inside it. The digits are the last two of the
// day, as in the archive's own name.
SeriesFile Packed(const char* file, const char* member, int day) {
  SeriesFile list{
      {SeriesKind::List, true, std::to_string(day % 100)}, file, member, day, FirstLine(day)};
  return list;
}

// A diff named by `digits` that makes the list of `made` from that of `from`;
// a made list whose first line states no day leaves the day to the digits.
SeriesFile Diff(const char* file, const char* digits, int from, int made, bool dayStated = true) {
  // The day `from` is kept nowhere but in firstLine, so a diff can be matched to its base only
  // through that line.
  SeriesFile diff{{SeriesKind::Diff, false, digits}, file};
  diff.firstLine = FirstLine(from);
  diff.firstLineMade = dayStated ? FirstLine(made) : ";A no day here";
  // Without a stated day the field keeps its default and `made` goes unused; the day must then
  // come from the base and the digits.
  if (dayStated) {
    diff.day = made;
  }
  return diff;
}

// Day and first line stay unset, as nothing could be read from the file. Only the digits of its
// name are left to place it in the year.
SeriesFile Unreadable(const char* file, SeriesKind kind, const char* digits,
                      FileProblem problem = FileProblem::Damaged) {
  SeriesFile file_{{kind, true, digits}, file};
  file_.problem = problem;
  return file_;
}

// What the choice names: each list by its file, or "made N" for the list the
// chain makes of day N.
std::string Named(const ListChoice& choice, const ChosenFile& chosen) {
  // `made` is an index into madeDays, not a day, so 0 is a valid value and what is tested is
  // whether it is set.
  if (chosen.made) {
    return "made " + std::to_string(choice.madeDays[*chosen.made]);
  }
  return chosen.file == nullptr ? "none" : chosen.file->file;
}

// A diff is used only if it starts from a list already reached. From list 122 the diffs to 129,
// 136 and 143 chain in whatever order they are listed, so both chosen lists are made ones, 143 and
// 136. A diff from 129 beside list 122 alone has no base, and no second list is found.
TEST(ChooseLists, TakesThePairAndTheChainOfDiffsOfEveryKindOfName) {
  using Outcome = ListChoice::Outcome;
  struct Case {
    const char* what;
    std::vector<SeriesFile> files;
    int today;
    Outcome outcome;
    const char* newest;
    const char* previous;
    // Number of diffs to apply; 0 when both lists are on disk or no diff fits.
    std::size_t chain;
  };
  // Of two diffs from 122 the one to 129 is taken; the one to 136 then no longer fits, so list 122
  // itself is the previous. With lists 163 and 184 both on disk, the diff between them is not
  // applied.
  const Case cases[] = {
      {"two lists",
       {List("n.068", 68), List("n.075", 75)},
       75,
       Outcome::Chosen,
       "n.075",
       "n.068",
       0},
      {"a list and its diff of the same stem",
       {List("tqwnet.163", 163), Diff("tqwnet.d84", "84", 163, 184)},
       190,
       Outcome::Chosen,
       "made 184",
       "tqwnet.163",
       1},
      {"the list a diff makes beside it",
       {List("tqwnet.163", 163), List("tqwnet.184", 184), Diff("tqwnet.d84", "84", 163, 184)},
       190,
       Outcome::Chosen,
       "tqwnet.184",
       "tqwnet.163",
       0},
      {"three diffs chained, listed in any order",
       {Diff("N.D43", "43", 136, 143), List("N.122", 122), Diff("NODEDIFF.129", "129", 122, 129),
        Diff("N.ZD6", "6", 129, 136)},
       150,
       Outcome::Chosen,
       "made 143",
       "made 136",
       3},
      {"a diff that does not chain is not used",
       {List("N.122", 122), Diff("N.D36", "36", 129, 136)},
       150,
       Outcome::NoSecond,
       "N.122",
       "none",
       0},
      {"the earliest diff that chains goes first",
       {List("N.122", 122), Diff("N.D36", "36", 122, 136), Diff("N.D29", "29", 122, 129)},
       150,
       Outcome::Chosen,
       "made 129",
       "N.122",
       1},
      {"a made list's day from the digits after the base, into the new year",
       {List("N.360", 360), Diff("N.D03", "03", 360, 0, false)},
       5,
       Outcome::Chosen,
       "made 3",
       "N.360",
       1},
      {"a diff never makes a day before its base",
       {List("N.122", 122), List("N.115", 115), Diff("N.D08", "08", 122, 108)},
       150,
       Outcome::Chosen,
       "N.122",
       "N.115",
       0},
      {"a packed list counts as its member's day",
       {List("N.068", 68), Packed("N.Z75", "N.075", 75)},
       75,
       Outcome::Chosen,
       "N.Z75",
       "N.068",
       0},
      {"no list", {Diff("N.D84", "84", 163, 184)}, 190, Outcome::NotFound, "none", "none", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The choice refers to files by pointer, so the catalogue is a named variable that lives as
    // long as the choice is read.
    const SeriesCatalogue catalogue{c.files};
    const ListChoice choice = ChooseLists(catalogue, c.today);
    EXPECT_EQ(choice.outcome, c.outcome);
    EXPECT_EQ(Named(choice, choice.newest), c.newest);
    EXPECT_EQ(Named(choice, choice.previous), c.previous);
    EXPECT_EQ(choice.chain.size(), c.chain);
  }
}

// An unreadable file matters if it may be newer than the newest list, or if no pair can be had
// without it. N.Z75 beside lists 68 and 61 is refused, N.Z61 beside 75 and 68 is passed over, and
// N.Z15 is refused because list 122 has no partner.
TEST(ChooseLists, AFileThatCannotBeReadStopsTheRunOnlyWhereAListIsWanted) {
  struct Case {
    const char* what;
    std::vector<SeriesFile> files;
    int today;
    const char* refused;  // nullptr: the pair is chosen
  };
  // For a diff the digits count on from the newest list. After 122, 29 gives day 129, which day
  // 130 has reached, so the file is wanted; 59 gives 159, still to come, so the file must be an
  // old one.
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
    const ListChoice choice = ChooseLists(catalogue, c.today);
    if (c.refused == nullptr) {
      EXPECT_EQ(choice.outcome, ListChoice::Outcome::Chosen);
      continue;
    }
    EXPECT_EQ(choice.outcome, ListChoice::Outcome::Unreadable);
    // An assertion that ends the test, since the next line follows this pointer.
    ASSERT_NE(choice.unreadable, nullptr);
    EXPECT_EQ(choice.unreadable->file, c.refused);
  }
}

// The result is strictly later than the base: 184 with "84" gives 284, not 184. One digit recurs
// every ten days, so 163 with "4" gives 164, and past the year's end the count restarts, so 360
// with "03" gives 3.
TEST(DayAfter, IsTheFirstDayAfterTheBaseEndingInTheDigits) {
  const struct {
    int base;
    const char* digits;
    int day;
  } cases[] = {
      {163, "84", 184}, {184, "84", 284}, {360, "03", 3}, {163, "4", 164}, {299, "00", 300}};
  for (const auto& c : cases) {
    EXPECT_EQ(DayAfter(c.base, c.digits), c.day) << c.base << ' ' << c.digits;
  }
}

// Stems match in either case, and the digits keep their leading zeros. A 7 can stand for the
// packer's letter: 784 is no day of the year, so it reads as a packed list with digits 84, and 7d4
// as a packed diff with digit 4.
TEST(KindOfName, ReadsEveryNameTheCompilerGives) {
  using K = SeriesKind;
  const struct {
    const char* name;
    // Stem of diffs named apart from the lists. When it is empty, NODEDIFF.184 is no file of the
    // series; when it is given, the extension needs no D, and one with a D is not taken.
    const char* diffStem;
    std::optional<NamedKind> kind;
  } cases[] = {
      {"tqwnet.163", "", NamedKind{K::List, false, "163"}},
      {"tqwnet.z84", "", NamedKind{K::List, true, "84"}},
      {"TQWNET.A02", "", NamedKind{K::List, true, "02"}},
      {"tqwnet.784", "", NamedKind{K::List, true, "84"}},
      {"tqwnet.d84", "", NamedKind{K::Diff, false, "84"}},
      {"TQWNET.ZD4", "", NamedKind{K::Diff, true, "4"}},
      {"tqwnet.7d4", "", NamedKind{K::Diff, true, "4"}},
      {"NODEDIFF.184", "NODEDIFF", NamedKind{K::Diff, false, "184"}},
      {"nodediff.z84", "NODEDIFF", NamedKind{K::Diff, true, "84"}},
      {"NODEDIFF.D84", "NODEDIFF", std::nullopt},
      {"NODEDIFF.184", "", std::nullopt},
      {"tqwnet.zip", "", std::nullopt},
      {"tqwnet.dd4", "", std::nullopt},
      {"tqwnet.000", "", std::nullopt},
      {"tqwnet", "", std::nullopt},
      {"other.163", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfName(c.name, "TQWNET", c.diffStem), c.kind) << c.name;
  }
}

}  // namespace
}  // namespace rosta::run
