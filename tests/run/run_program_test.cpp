#include "run/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/screen_model.h"
#include "settings_fixture.h"
#include "support/project_files.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"
#include "util/failure_locations.h"

namespace rosta::run {
namespace {

using testing::AnyWorkFileLeft;
using testing::CrLfLines;
using testing::FileExists;
using testing::Joined;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(ProcessingTimeText, TruncatesToHundredthsAndPadsFourCharacters) {
  const std::pair<float, const char*> cases[] = {
      {185.25f, "05.25"}, {42.0f, "42"},      {72.5f, "012.5"}, {0.5f, ".5"},
      {119.75f, "59.75"}, {61.239f, "01.23"}, {600.0f, "0"},
  };
  for (const auto& [elapsed, expected] : cases) {
    EXPECT_EQ(ProcessingTimeText(elapsed), expected) << elapsed;
  }
}

TEST(ShowProcessingTime, WritesMinutesAndSecondsAcrossMidnightToo) {
  struct Case {
    double start, now;
    const char* row;
  };
  const Case cases[] = {
      {1000.0, 1185.25, "Processing time:  3:05.25"},
      {50000.0, 50042.0, "Processing time:  0:42"},
      {7.0, 79.5, "Processing time:  1:012.5"},
      {30.0, 30.5, "Processing time:  0:.5"},
      {100.0, 219.75, "Processing time:  1:59.75"},
      // The clock restarts at midnight: 20 s before it to 70 s after it.
      {86380.0, 70.0, "Processing time:  1:30"},
  };
  for (const Case& c : cases) {
    TestRun test(text::EnglishCatalogue());
    test.run.state.startSeconds = static_cast<float>(c.start);
    test.clock.SetSeconds(c.now);
    ShowProcessingTime(test.run);
    ASSERT_EQ(test.screen.Rows().size(), 2u);
    EXPECT_EQ(test.screen.Rows().front(), c.row);
  }
}

TEST(CleanWorkFiles, DeletesEveryTempWorkFileAndNothingElse) {
  TempDir dir;
  const char* doomed[] = {"TEMP01.WRK", "TEMP99.WRK", "TEMPXYZ.WRK", "temp02.wrk"};
  const char* kept[] = {"ERROR.WRK", "TEMP01.TXT", "NODELIST.075"};
  for (const char* name : doomed) {
    WriteFileBytes(name, "x\r\n");
  }
  for (const char* name : kept) {
    WriteFileBytes(name, "x\r\n");
  }
  CleanWorkFiles();
  for (const char* name : doomed) {
    EXPECT_FALSE(FileExists(name)) << name;
  }
  for (const char* name : kept) {
    EXPECT_TRUE(FileExists(name)) << name;
  }
  CleanWorkFiles();  // and none at all is no failure
}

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
    TestRun test(text::EnglishCatalogue());
    ConvertNodelist(test.run, c.fileNumber, "NODELIST.001");
    EXPECT_EQ(test.screen.Rows(), c.rows);
    EXPECT_EQ(test.run.state.lineCounter, c.linesRead);
    const std::string workFile = ReadFileBytes(c.fileNumber == 1 ? "TEMP01.WRK" : "TEMP02.WRK");
    EXPECT_EQ(static_cast<std::size_t>(std::count(workFile.begin(), workFile.end(), '\n')),
              c.listingLines);
    EXPECT_TRUE(FileExists(c.fileNumber == 1 ? "TEMP01.WRK" : "TEMP02.WRK"));
  }
}

// A screen model that sees every text before it is written.
class ScreenWithWrites : public platform::Console {
 public:
  void ClearScreen() override { screen.ClearScreen(); }
  void Write(std::string_view text) override {
    SeeWrite(text);
    screen.Write(text);
  }
  void EndRow() override { screen.EndRow(); }
  void MoveToColumn(int column) override { screen.MoveToColumn(column); }
  int Column() const override { return screen.Column(); }
  platform::Key WaitForKey() override { return screen.WaitForKey(); }

  platform::ScreenModel screen;

 private:
  virtual void SeeWrite(std::string_view text) = 0;
};

// Every text the run writes, in order, beside the screen they make.
class RecordingScreen final : public ScreenWithWrites {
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
  const platform::FixedClock clock("03-15-1996", "14:03:59", 100.0);
  model::RunContext run(console, clock, text::EnglishCatalogue());
  ConvertNodelist(run, 1, "NODELIST.001");
  const std::vector<std::string> rows(console.written.begin() + 1, console.written.end());
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(console.screen.CurrentRow(), "Processing line 10001   ");
}

TEST(ConvertNodelist, AMissingNodelistFailsAtItsOpening) {
  TempDir dir;
  TestRun test(text::EnglishCatalogue());
  try {
    ConvertNodelist(test.run, 1, "NODELIST.001");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kFileNotFound);
    EXPECT_EQ(failure.location, loc::kOpenNodelist);
  }
}

// A screen that runs out of memory when it is to show a text that begins
// with one of the given ones (as often as given), and counts the texts that
// begin with another.
class WatchedScreen final : public ScreenWithWrites {
 public:
  struct Exhaustion {
    std::string prefix;
    int times;
  };
  explicit WatchedScreen(std::vector<Exhaustion> exhaustions = {}, std::string countedPrefix = {})
      : exhaustions_(std::move(exhaustions)), countedPrefix_(std::move(countedPrefix)) {}

  int counted = 0;

 private:
  void SeeWrite(std::string_view text) override {
    for (Exhaustion& exhaustion : exhaustions_) {
      if (exhaustion.times > 0 && text.starts_with(exhaustion.prefix)) {
        --exhaustion.times;
        throw std::bad_alloc();
      }
    }
    if (!countedPrefix_.empty() && text.starts_with(countedPrefix_)) {
      ++counted;
    }
  }

  std::vector<Exhaustion> exhaustions_;
  std::string countedPrefix_;
};

const platform::FixedClock kClock("03-15-1996", "14:03:59", 100.0);
constexpr const char* kHeader = "March 15 1996  14:03:59";
const std::vector<std::string> kMemoryRows = {
    "ROSTA has run out of memory;  it needs at least 534k",
    "(547,000) bytes to run.  Please remove a few TSR's and", "try running it again."};

TEST(RunProgram, MemoryRunningOutIsReportedAndResumesAtTheProcessingTime) {
  TempDir dir;
  WatchedScreen console({{"Missing command line!", 1}});
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), ""), kExitRefusedOrFailed);
  EXPECT_EQ(console.screen.Rows(), Joined(kMemoryRows, {"Processing time:  0:0", ""}));
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines({kHeader, "   Out of memory"}));
}

TEST(RunProgram, MemoryRunningOutWhileTheProcessingTimeIsShownEndsTheRun) {
  TempDir dir;
  WatchedScreen console({{"Missing command line!", 1}, {"Processing time", 1000}});
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), ""), kExitRefusedOrFailed);
  EXPECT_EQ(console.screen.Rows(), Joined(Joined(kMemoryRows, kMemoryRows), {""}));
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({kHeader, "   Out of memory", kHeader, "   Out of memory"}));
}

TEST(RunProgram, EndsARefusedCommandLineWithStatusOne) {
  struct Case {
    const char* tail;
    const char* firstRow;
  };
  const Case cases[] = {
      {"", "Missing command line!"},
      {"nodelist", "Illegal command line: nodelist"},
      {"nodelist  out.txt", "Illegal command line: nodelist  out.txt"},
      {"n o 3 4 5 6 7 8 9 10 11", "Illegal command line: n o 3 4 5 6 7 8 9 10 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    TempDir dir;
    TestRun test(text::EnglishCatalogue());
    test.screen.QueueKey(platform::Key::Escape);
    EXPECT_EQ(RunProgram(test.screen, test.clock, text::EnglishCatalogue(), c.tail),
              kExitRefusedOrFailed);
    EXPECT_EQ(test.screen.Rows().front(), c.firstRow);
    EXPECT_EQ(test.screen.KeysWaitedFor(), 1);  // the usage screen followed
  }
}

// A small series: the newest list adds a node and drops another.
void WriteSeries() {
  WriteFileBytes("NODELIST.068", CrLfLines({";A week 68", "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA",
                                            ",1,Old_Timer_BBS,Town,Ann,49-2,9600,XA",
                                            ",2,Going_Away_BBS,Town,Bob,49-3,2400,XA"}) +
                                     "\x1A");
  WriteFileBytes("NODELIST.075", CrLfLines({";A week 75", "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA",
                                            ",1,Old_Timer_BBS,Town,Ann,49-2,9600,XA",
                                            ",3,Brand_New_BBS,Town,Cid,49-4,14400,XA,V32B"}) +
                                     "\x1A");
  WriteFileBytes("ROSTA.CFG", CrLfLines({"; defaults only"}));
}

// Where a row is, searching from a row on; rows.size() when it is not there.
std::size_t FindRow(const std::vector<std::string>& rows, const std::string& row,
                    std::size_t from = 0) {
  return static_cast<std::size_t>(
      std::find(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end(), row) - rows.begin());
}

TEST(RunProgram, ComparesASeriesAndLeavesOnlyTheReport) {
  TempDir dir;
  WriteSeries();
  WatchedScreen console;
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), "nodelist out.txt"),
            kExitReportWritten);
  const std::vector<std::string>& rows = console.screen.Rows();
  const std::size_t first = FindRow(rows, "Processing first file:");
  const std::size_t second = FindRow(rows, "Processing second file:", first);
  const std::size_t done = FindRow(rows, "Compiling done.", second);
  ASSERT_LT(done, rows.size());
  EXPECT_EQ(rows[first + 1], "Processing line 4   ");
  EXPECT_EQ(rows[second + 1], "Processing line 4   ");
  EXPECT_EQ(rows[rows.size() - 2], "Processing time:  0:0");
  const std::string report = ReadFileBytes("OUT.TXT");
  EXPECT_NE(report.find("Brand New BBS"), std::string::npos);
  EXPECT_NE(report.find("Going Away BBS"), std::string::npos);
  EXPECT_EQ(report.find("Old Timer BBS"), std::string::npos);
  EXPECT_FALSE(AnyWorkFileLeft());
  EXPECT_FALSE(FileExists("ERROR.WRK"));
}

TEST(RunProgram, AFailingConversionIsReportedBehindItsProgressRowAndEndsTheRun) {
  TempDir dir;
  WriteSeries();
  // An entry that ends before its telephone field.
  WriteFileBytes("NODELIST.075", CrLfLines({";A", ",1,Short_Entry,Town"}));
  WatchedScreen console;
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), "nodelist out.txt"),
            kExitRefusedOrFailed);
  const std::vector<std::string>& rows = console.screen.Rows();
  EXPECT_EQ(rows[rows.size() - 2], "Processing line 2   Type 5 error found at location 10040 ");
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({kHeader, "Type 5 error found at location 10040 "}));
  EXPECT_FALSE(FileExists("OUT.TXT"));
}

using RunProgramOnARealNodelist = testing::RealNodelistTest;

TEST_F(RunProgramOnARealNodelist, ReadsEveryLineWithItsProgressRow) {
  TempDir dir;
  std::filesystem::copy_file(Nodelist(), "NODELIST.115");
  std::filesystem::copy_file(Nodelist(), "NODELIST.122");
  WriteFileBytes("ROSTA.CFG", CrLfLines({"; defaults only"}));
  const std::string bytes = ReadFileBytes(Nodelist());
  const auto lines = std::count(bytes.begin(), bytes.begin() + bytes.find('\x1A'), '\n');
  const platform::FixedClock clock("05-02-2014", "12:00:00", 100.0);
  WatchedScreen console({}, "Processing line");
  EXPECT_EQ(RunProgram(console, clock, text::EnglishCatalogue(), "nodelist report.txt"),
            kExitReportWritten);
  EXPECT_EQ(console.counted, 2 * lines);
  const std::vector<std::string>& rows = console.screen.Rows();
  const std::string lastRow = "Processing line " + std::to_string(lines) + "   ";
  EXPECT_EQ(rows[FindRow(rows, "Processing second file:") + 1], lastRow);
  EXPECT_EQ(rows[rows.size() - 2], "Processing time:  0:0");
  EXPECT_FALSE(AnyWorkFileLeft());
  EXPECT_FALSE(FileExists("ERROR.WRK"));
}

}  // namespace
}  // namespace rosta::run
