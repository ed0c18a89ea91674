#include "convert/convert_nodelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "platform/failure.h"
#include "support/fixed_clock.h"
#include "support/screen_model.h"
#include "support/screen_with_writes.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::convert {
namespace {

using testing::CrLfLines;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A run of the English edition on a screen model and a fixed clock.
struct ConversionRun {
  platform::ScreenModel screen;
  testing::FixedClock clock{{1996, 3, 15, 14, 3, 59}};
  model::RunContext run{screen, clock, text::EnglishCatalogue()};
};

constexpr const char* kNodeLine = ",1,Some_BBS,Some_Town,Some_Sysop,1-555-0101,9600,XA";

TEST(ConvertNodelist, RewritesOneProgressRowPerLineAndMarksTheLinesNotUnderstood) {
  struct Case {
    const char* what;
    int fileNumber;
    std::string nodelist;
    std::vector<std::string> rows;  // the title, then the progress row as it stands
    std::int32_t linesRead;
    std::size_t listingLines;
  };
  const Case cases[] = {
      {"comments and an entry",
       1,
       CrLfLines({";A comment", "Zone,1,Z,T,S,1-555,9600", kNodeLine}),
       {"Processing first file:", "Processing line 3   "},
       3,
       2},
      {"an empty line and an unknown one",
       1,
       CrLfLines({";A", kNodeLine, "", "zone,2,lower,x"}),
       {"Processing first file:", "Line 4   g line 4   "},
       4,
       1},
      {"nothing after the end mark",
       1,
       CrLfLines({";A", kNodeLine}) + "\x1A" + kNodeLine + "\r\n",
       {"Processing first file:", "Processing line 2   "},
       2,
       1},
      {"an empty nodelist", 1, "", {"Processing first file:", ""}, 0, 0},
      {"the second file",
       2,
       CrLfLines({kNodeLine}),
       {"", "Processing second file:", "Processing line 1   "},
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("NODELIST.001", c.nodelist);
    ConversionRun test;
    ConvertNodelist(test.run, c.fileNumber, {"NODELIST.001"});
    EXPECT_EQ(test.screen.Rows(), c.rows);
    EXPECT_EQ(test.run.state.lineCounter, c.linesRead);
    const std::string workFile = ReadFileBytes(c.fileNumber == 1 ? "TEMP01.WRK" : "TEMP02.WRK");
    EXPECT_EQ(static_cast<std::size_t>(std::count(workFile.begin(), workFile.end(), '\n')),
              c.listingLines);
    EXPECT_TRUE(FileExists(c.fileNumber == 1 ? "TEMP01.WRK" : "TEMP02.WRK"));
  }
}

// Every text the run writes, in order, beside the screen they make.
class RecordingScreen final : public testing::ScreenWithWrites {
 public:
  std::vector<std::string> written;

 private:
  void SeeWrite(std::string_view text) override { written.emplace_back(text); }
};

TEST(ConvertNodelist, CountsEveryLineInItsRowAcrossEachNewDigit) {
  constexpr int kLines = 10001;
  const std::vector<int> notUnderstood = {9, 10, 99, 100, 999, 1000, 9999, 10000};
  std::vector<std::string> nodelist(kLines, kNodeLine);
  for (const int number : notUnderstood) {
    nodelist[static_cast<std::size_t>(number - 1)].clear();
  }
  std::vector<std::string> expected;
  for (int number = 1; number <= kLines; ++number) {
    const std::string counter = " " + std::to_string(number) + "   ";
    expected.push_back("Processing line" + counter);
    if (std::find(notUnderstood.begin(), notUnderstood.end(), number) != notUnderstood.end()) {
      expected.push_back("Line" + counter);
    }
  }
  TempDir dir;
  WriteFileBytes("NODELIST.001", CrLfLines(nodelist));
  RecordingScreen console;
  const testing::FixedClock clock({1996, 3, 15, 14, 3, 59}, 100.0);
  model::RunContext run(console, clock, text::EnglishCatalogue());
  ConvertNodelist(run, 1, {"NODELIST.001"});
  const std::vector<std::string> rows(console.written.begin() + 1, console.written.end());
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(console.screen.CurrentRow(), "Processing line 10001   ");
}

TEST(ConvertNodelist, AMissingNodelistFailsAtItsOpening) {
  TempDir dir;
  ConversionRun test;
  try {
    ConvertNodelist(test.run, 1, {"NODELIST.001"});
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kFileNotFound);
    EXPECT_EQ(failure.location, loc::kOpenNodelist);
  }
}

TEST(ConvertNodelist, ALineBeyondTheBoundEndsTheConversionAtThatLine) {
  const struct {
    const char* what;
    std::string line;
    bool refused;
  } cases[] = {
      {"4 KiB", ",1," + std::string(4096 - 33, 'N') + ",Some_Town,Sysop,1-555,9600,XA", false},
      {"a byte more", ",1," + std::string(4097 - 33, 'N') + ",Some_Town,Sysop,1-555,9600,XA", true},
      {"a Zone of three million digits", "Zone," + std::string(3'000'000, '9') + ",Z,T,S,1-5,300",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("NODELIST.001", CrLfLines({";A", kNodeLine, c.line, kNodeLine}));
    ConversionRun test;
    const auto failure = FailureOf([&] { ConvertNodelist(test.run, 1, {"NODELIST.001"}); });
    EXPECT_EQ(failure.has_value(), c.refused);
    if (failure) {
      EXPECT_EQ(failure->type, failure_type::kImpossibleLength);
      EXPECT_EQ(failure->location, loc::kNodelistLineTooLong);
      EXPECT_EQ(test.run.state.lineCounter, 3);
      const std::string workFile = ReadFileBytes("TEMP01.WRK");
      EXPECT_EQ(std::count(workFile.begin(), workFile.end(), '\n'), 1) << "only line 2 is listed";
    }
  }
}

TEST(ConvertBothNodelists, ConvertsTheNewestFirstAndEndsWithTheRowThatSaysSo) {
  TempDir dir;
  WriteFileBytes("NODELIST.075", CrLfLines({kNodeLine}));
  WriteFileBytes("NODELIST.068", CrLfLines({";A", kNodeLine, kNodeLine}));
  ConversionRun test;
  test.run.lists.newest.name = "NODELIST.075";
  test.run.lists.previous.name = "NODELIST.068";
  test.run.lists.newest.source = {"NODELIST.075"};
  test.run.lists.previous.source = {"NODELIST.068"};
  ConvertBothNodelists(test.run);
  EXPECT_EQ(test.screen.Rows(),
            (std::vector<std::string>{"Processing first file:", "Processing line 1   ",
                                      "Processing second file:", "Processing line 3   ",
                                      "Compiling done.", ""}));
  EXPECT_EQ(test.run.state.currentFile, 3);
  const auto listingLines = [](const char* name) {
    const std::string bytes = ReadFileBytes(name);
    return std::count(bytes.begin(), bytes.end(), '\n');
  };
  EXPECT_EQ(listingLines("TEMP01.WRK"), 1);
  EXPECT_EQ(listingLines("TEMP02.WRK"), 2);
}

}  // namespace
}  // namespace rosta::convert
