#include "series/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::series {
namespace {

using testing::CrLfLines;
using testing::TempDir;
using testing::WriteFileBytes;

const std::string kDay163 = ";A TQWNet Nodelist for Friday, June 12, 2015 -- Day number 163 : 1";
const std::string kDay184 = ";A TQWNet Nodelist for Friday, July 3, 2015 -- Day number 184 : 2";

TEST(CatalogueSeries, ClassifiesEachFileOnceAsItLiesOnDisk) {
  TempDir dir;
  WriteFileBytes("tqwnet.163", CrLfLines({kDay163, ",1,A,B,C,1-1,300"}));
  WriteFileBytes("tqwnet.d84", CrLfLines({kDay163, "D1", "A1", kDay184, "C1"}));
  WriteFileBytes("OTHER.TXT", "other\r\n");
  ASSERT_EQ(std::system("zip -q -m tqwnet.z80 OTHER.TXT"), 0);
  WriteFileBytes("tqwnet.z77", "PK\x03\x04 damaged");
  WriteFileBytes("tqwnet.bak", "");
  const SeriesCatalogue catalogue = CatalogueSeries("TQWNET", "");
  ASSERT_EQ(catalogue.files.size(), 3U);
  const SeriesFile& list = catalogue.files[0];  // the plain lists first
  EXPECT_EQ(list.file, "tqwnet.163");
  EXPECT_EQ(list.named, (NamedKind{SeriesKind::List, false, "163", true}));
  EXPECT_EQ(list.day, DayNumber{163});
  EXPECT_EQ(list.firstLine, kDay163);
  for (const SeriesFile& file : catalogue.files) {
    if (file.file == "tqwnet.d84") {
      EXPECT_EQ(file.named, (NamedKind{SeriesKind::Diff, false, "84", false}));
      EXPECT_EQ(file.day, DayNumber{184});  // from the first line it makes
      EXPECT_EQ(file.firstLine, kDay163);
      EXPECT_EQ(file.firstLineMade, kDay184);
      EXPECT_EQ(file.problem, FileProblem::None);
    } else if (file.file == "tqwnet.z77") {
      EXPECT_EQ(file.problem, FileProblem::Damaged);
    } else {
      EXPECT_EQ(file.file, "tqwnet.163");
    }
  }
}

// A difference file of the series' own stem names only the last digits of
// its day: the day comes from the list it makes, or else from its base.
TEST(CatalogueSeries, AnOwnStemDiffTakesItsDayFromTheListItMakesOnly) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::optional<DayNumber> day;
    bool madeLine;
  } cases[] = {
      {"a whole one", {kDay163, "D1", "A1", kDay184, "C1"}, DayNumber{184}, true},
      {"its list stating no day",
       {kDay163, "D1", "A1", ";A TQWNet Nodelist for Friday, July 3, 2015", "C1"},
       std::nullopt,
       true},
      {"cut after its first line", {kDay163}, std::nullopt, false},
      {"cut after a command", {kDay163, "D1"}, std::nullopt, false},
      {"a command no diff has", {kDay163, "Q3"}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("tqwnet.163", CrLfLines({kDay163, ",1,A,B,C,1-1,300"}));
    WriteFileBytes("tqwnet.d84", CrLfLines(c.lines));
    const SeriesCatalogue catalogue = CatalogueSeries("TQWNET", "");
    ASSERT_EQ(catalogue.files.size(), 2U);
    const SeriesFile& diff = catalogue.files[1];
    EXPECT_EQ(diff.day, c.day);
    EXPECT_EQ(diff.firstLine, kDay163);  // a link of the chain by its first line
    EXPECT_EQ(diff.firstLineMade.has_value(), c.madeLine);
    EXPECT_EQ(diff.problem, FileProblem::None);
  }
}

// The member of a packed list is held from the look at its first line for
// its reader, which reads the list as a reader of the archive opened afresh
// does; in a stem of more packed files than a series kept week by week has,
// none is held, and each reader opens its archive afresh.
TEST(CatalogueSeries, HoldsTheMembersOfAFewPackedListsForTheirReaders) {
  const auto linesOf = [](const platform::TextSource& source) {
    platform::TextReader reader(source, 1);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line, 2)) {
      lines.push_back(line);
    }
    reader.Close(2);
    return lines;
  };
  for (const int packedLists : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(packedLists) + " packed lists");
    TempDir dir;
    std::vector<std::string> list = {kDay163};
    for (int i = 0; i < 3000; ++i) {
      list.push_back(",1" + std::to_string(i) + ",A_System,Some_Place,A_Sysop,1-1,300");
    }
    WriteFileBytes("tqwnet.163", CrLfLines(list));
    for (int i = 0; i < packedLists; ++i) {
      ASSERT_EQ(std::system(("zip -q tqwnet.z" + std::to_string(70 + i) + " tqwnet.163").c_str()),
                0);
    }
    std::filesystem::remove("tqwnet.163");
    const SeriesCatalogue catalogue = CatalogueSeries("TQWNET", "");
    ASSERT_EQ(catalogue.files.size(), static_cast<std::size_t>(packedLists));
    for (const SeriesFile& file : catalogue.files) {
      EXPECT_EQ(file.firstLine, kDay163);
      EXPECT_EQ(file.held != nullptr, packedLists <= 2);
      const platform::TextSource afresh{file.file, file.member};
      platform::TextSource held = afresh;
      held.held = file.held;
      EXPECT_EQ(linesOf(held), list);
      EXPECT_EQ(linesOf(afresh), list);
    }
  }
}

}  // namespace
}  // namespace rosta::series
