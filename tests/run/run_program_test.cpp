/*
 * Runs the whole program in a temporary directory and checks its exit status, the rows on the
 * screen, the error log, the report and the absence of work files. Failures are brought about in
 * two ways: WatchedScreen throws when a chosen text is about to be shown, and the file cases use
 * short, overlong or damaged nodelists, unusable report names or a limit on file size. The clock
 * stands still, so times and log headers can be compared exactly. A run that fails must leave an
 * earlier report byte for byte as it was.
 */
#include "run/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/convert_nodelist.h"
#include "settings_fixture.h"
#include "support/file_size_limit.h"
#include "support/fixed_clock.h"
#include "support/project_files.h"
#include "support/screen_with_writes.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::run {
namespace {

using testing::AnyWorkFileLeft;
using testing::CrLfLines;
using testing::FileExists;
using testing::Joined;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

[[noreturn]] void RunOutOfMemory() {
  throw std::bad_alloc();
}
// This and the next function throw standard exceptions other than bad_alloc, which the program
// reports as a fault of its own and not as a lack of memory.
[[noreturn]] void RejectAnArgument() {
  throw std::invalid_argument("an argument out of its domain");
}
[[noreturn]] void ExceedALength() {
  throw std::length_error("a length beyond the maximum");
}

// A screen that fails when it is to show a text that begins with one of the
// given ones (as often as given), by running out of memory unless another
// exception is named, and counts the texts that begin with another.
class WatchedScreen final : public testing::ScreenWithWrites {
 public:
  // The default for raise lets a case give just a prefix and a count when it wants memory to run
  // out.
  struct Fault {
    std::string prefix;
    int times;
    void (*raise)() = RunOutOfMemory;
  };
  explicit WatchedScreen(std::vector<Fault> faults = {}, std::string countedPrefix = {})
      : faults_(std::move(faults)), countedPrefix_(std::move(countedPrefix)) {}

  int counted = 0;

 private:
  // This sees a text before it reaches the screen, so a text that raises a fault never shows up
  // among the rows.
  void SeeWrite(std::string_view text) override {
    for (Fault& fault : faults_) {
      if (fault.times > 0 && text.starts_with(fault.prefix)) {
        // The count goes down first because raise does not return; otherwise the fault would come
        // back on every later attempt.
        --fault.times;
        fault.raise();
      }
    }
    // Every text starts with an empty prefix, so without the first test a screen that is to count
    // nothing would count everything.
    if (!countedPrefix_.empty() && text.starts_with(countedPrefix_)) {
      ++counted;
    }
  }

  std::vector<Fault> faults_;
  std::string countedPrefix_;
};

// March 15 1996 is day 31 + 29 + 15 = 75 of its year, the day of the newest list in the series
// below. The seconds stay at 100 however often they are read, which is why a processing time is
// shown as 0:0.
const testing::FixedClock kClock({1996, 3, 15, 14, 3, 59}, 100.0);
constexpr const char* kHeader = "March 15 1996  14:03:59";
const std::vector<std::string> kMemoryRows = {
    "ROSTA has run out of memory;  it needs at least 534k",
    "(547,000) bytes to run.  Please remove a few TSR's and", "try running it again."};

TEST(RunProgram, MemoryRunningOutIsReportedAndResumesAtTheProcessingTime) {
  TempDir dir;
  // The fault is raised once, at the first text an empty command line leads to. The run then goes
  // on to the processing time instead of the usage screen, and still ends with the failure status.
  WatchedScreen console({{"Missing command line!", 1}});
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("")),
            kExitRefusedOrFailed);
  EXPECT_EQ(console.screen.Rows(), Joined(kMemoryRows, {"Processing time:  0:0", ""}));
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines({kHeader, "   Out of memory"}));
}

TEST(RunProgram, MemoryRunningOutWhileTheProcessingTimeIsShownEndsTheRun) {
  TempDir dir;
  // A thousand is more than the run could use up: the processing time fails whenever it is tried.
  // The memory rows and the log entry appear exactly twice, once for the phase and once for the
  // processing time, which shows that the run gives up then and does not resume again.
  WatchedScreen console({{"Missing command line!", 1}, {"Processing time", 1000}});
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("")),
            kExitRefusedOrFailed);
  EXPECT_EQ(console.screen.Rows(), Joined(Joined(kMemoryRows, kMemoryRows), {""}));
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({kHeader, "   Out of memory", kHeader, "   Out of memory"}));
}

TEST(RunProgram, AnyOtherStandardExceptionIsAFaultOfItsOwnTypeAndEndsTheRun) {
  // The trailing blank belongs to the text, on the screen and in the log alike.
  const std::string faultLine = "Type 82 error found at location 0 ";
  const std::string faultReason = "a fault of the program itself";
  // None of these cases goes on to show a processing time. In the second, the log header is
  // already written when showing the fault line throws; the line is then shown at the next
  // attempt, but nothing more is logged, so the header stands alone. In the third, the lack of
  // memory is reported and resumed from first, and the other exception then ends the run.
  const struct {
    const char* what;
    std::vector<WatchedScreen::Fault> faults;
    std::vector<std::string> rows;
    std::vector<std::string> logLines;
  } cases[] = {
      {"in a phase",
       {{"Missing command line!", 1, RejectAnArgument}},
       {faultLine, faultReason, ""},
       {kHeader, faultLine}},
      {"while the trap is busy with one",
       {{"Missing command line!", 1, RejectAnArgument}, {faultLine, 1, ExceedALength}},
       {faultLine, faultReason, ""},
       {kHeader}},
      {"while the processing time is shown",
       {{"Missing command line!", 1}, {"Processing time", 1, ExceedALength}},
       Joined(kMemoryRows, {faultLine, faultReason, ""}),
       {kHeader, "   Out of memory", kHeader, faultLine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case keeps the log of one out of the next.
    TempDir dir;
    WatchedScreen console(c.faults);
    EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("")),
              kExitRefusedOrFailed);
    EXPECT_EQ(console.screen.Rows(), c.rows);
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines(c.logLines));
  }
}

TEST(RunProgram, EndsARefusedCommandLineWithStatusOne) {
  struct Case {
    const char* tail;
    const char* firstRow;
  };
  // The refused text is repeated as typed, with both blanks of the third case kept. The last case
  // has eleven words.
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
    // The usage screen waits for a key, and Escape ends it without the list of options.
    test.screen.QueueKey(platform::Key::Escape);
    EXPECT_EQ(RunProgram(test.screen, test.clock, text::EnglishCatalogue(), Arguments(c.tail)),
              kExitRefusedOrFailed);
    EXPECT_EQ(test.screen.Rows().front(), c.firstRow);
    EXPECT_EQ(test.screen.KeysWaitedFor(), 1);  // the usage screen followed
  }
}

// A small series: the newest list adds a node and drops another.
void WriteSeries() {
  // Node 1 is the same in both lists, node 2 is only in the older one and node 3 only in the
  // newer, so a report should name the last two and not the first. The 1A byte after the last line
  // is the DOS end-of-file mark.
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
  // The start may be rows.size() itself, which gives rows.size() again. Searches can therefore be
  // chained, each from the result of the one before, and a miss carries through to the last.
  return static_cast<std::size_t>(
      std::find(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end(), row) - rows.begin());
}

TEST(RunProgram, ComparesASeriesAndLeavesOnlyTheReport) {
  TempDir dir;
  WriteSeries();
  WatchedScreen console;
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("nodelist out.txt")),
            kExitReportWritten);
  const std::vector<std::string>& rows = console.screen.Rows();
  const std::size_t first = FindRow(rows, "Processing first file:");
  const std::size_t second = FindRow(rows, "Processing second file:", first);
  const std::size_t done = FindRow(rows, "Compiling done.", second);
  // This one check covers all three searches and makes the indexing below valid.
  ASSERT_LT(done, rows.size());
  // Four lines are the comment line and three entries; the end-of-file mark does not count as a
  // line. The progress row is redrawn in place, so only its last state is left among the rows.
  EXPECT_EQ(rows[first + 1], "Processing line 4   ");
  EXPECT_EQ(rows[second + 1], "Processing line 4   ");
  // The very last row is the empty one the program leaves open, so the last text is one before it.
  EXPECT_EQ(rows[rows.size() - 2], "Processing time:  0:0");
  const std::string report = ReadFileBytes("out.txt");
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
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("nodelist out.txt")),
            kExitRefusedOrFailed);
  const std::vector<std::string>& rows = console.screen.Rows();
  // The progress row has not been ended when the conversion fails, so the error text follows on
  // the same row. The diagnostic gets a row of its own, and no processing time comes after it.
  EXPECT_EQ(rows[rows.size() - 3], "Processing line 2   Type 5 error found at location 10040 ");
  EXPECT_EQ(rows[rows.size() - 2],
            "NODELIST.075, line 2: a line too short for what is asked of it");
  // The log takes the error line alone, without the progress text in front of it or the diagnostic
  // behind it.
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({kHeader, "Type 5 error found at location 10040 "}));
  EXPECT_FALSE(FileExists("out.txt"));
}

TEST(RunProgram, AFailedRunLeavesNoWorkFileAndTheReportAsItWas) {
  // Longer than the work files and the log entry, which the disk has room
  // for; the report has none left.
  const std::string earlier =
      CrLfLines({" ", std::string(2000, '='), "an earlier report", "<End of file>"});
  // The file size limit also tells the cases apart: an unlimited one gets a faulty previous list,
  // a limited one keeps the good series. The earlier report is 3 + 2002 + 19 + 15 = 2039 bytes
  // long with its line ends, and the limit is the same number, so the first byte added behind it
  // is refused.
  struct Case {
    const char* what;
    const char* failureLine;
    const char* diagnostic;
    rlim_t room;  // for each file written
  };
  const Case cases[] = {
      {"the previous nodelist is faulty", "Type 5 error found at location 10040 ",
       "NODELIST.068, line 2: a line too short for what is asked of it", RLIM_INFINITY},
      {"the disk fills under the report", "Type 61 error found at location 7502 ",
       "OUT.TXT: no space left on the disk", earlier.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSeries();
    if (c.room == RLIM_INFINITY) {
      WriteFileBytes("NODELIST.068", CrLfLines({";A", ",1,Short_Entry,Town"}));
    }
    WriteFileBytes("OUT.TXT", earlier);
    WatchedScreen console;
    {
      // The limit holds for this block only, so that it is gone again before the results are read
      // and compared.
      const testing::FileSizeLimit disk(c.room);
      EXPECT_EQ(
          RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("nodelist out.txt")),
          kExitRefusedOrFailed);
    }
    const std::vector<std::string>& rows = console.screen.Rows();
    // In the case of the faulty list the row begins with the progress text, so only its end is
    // compared.
    EXPECT_TRUE(rows[rows.size() - 3].ends_with(c.failureLine)) << rows[rows.size() - 3];
    EXPECT_EQ(rows[rows.size() - 2], c.diagnostic);
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_EQ(ReadFileBytes("OUT.TXT"), earlier);
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines({kHeader, c.failureLine}));
  }
}

TEST(RunProgram, ALineBeyondTheBoundEndsTheRunNamingItsNodelistAndLine) {
  TempDir dir;
  WriteSeries();
  WriteFileBytes("NODELIST.068",
                 CrLfLines({";A", "Zone," + std::string(100000, '2') + ",Z,Town,Zed,49-1,9600"}));
  WatchedScreen console;
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("nodelist out.txt")),
            kExitRefusedOrFailed);
  const std::vector<std::string>& rows = console.screen.Rows();
  // The message carries the file and line itself, so no diagnostic row follows and it stands last
  // before the open row.
  EXPECT_EQ(rows[rows.size() - 2], "Processing line 2   Line too long in NODELIST.068, line 2 ");
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({kHeader, "   Line too long in NODELIST.068, line 2 "}));
  EXPECT_FALSE(FileExists("out.txt"));
}

TEST(RunProgram, AReportThatCannotBeWrittenEndsTheRunBeforeTheConversion) {
  struct Case {
    const char* what;
    const char* arguments;
    std::string row;
    std::string diagnostic = {};  // none where the row says it all
  };
  const Case cases[] = {
      {"a missing directory", "nodelist nodir/out.txt", "Type 76 error found at location 7500 ",
       "nodir/out.txt: no such directory"},
      {"a directory of that name", "nodelist sub", "Type 75 error found at location 7500 ",
       "SUB: permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSeries();
    // The argument is "sub", but the directory is found with letter case aside and the diagnostic
    // shows its name as it is on the disk. The missing directory of the other case is shown as
    // typed.
    std::filesystem::create_directory("SUB");
    WatchedScreen console;
    EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments(c.arguments)),
              kExitRefusedOrFailed);
    std::vector<std::string> rows{c.row, ""};
    if (!c.diagnostic.empty()) {
      rows.insert(rows.end() - 1, c.diagnostic);
    }
    // All rows are compared, so a heading or progress row of the conversion would fail the test;
    // this is what proves that the report is tried first.
    EXPECT_EQ(console.screen.Rows(), rows);
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_FALSE(FileExists("out.txt"));
  }
}

// A damaged list is converted, found damaged at its end and refused there,
// before anything of it reaches the report: the report stays as it was and
// no work file is left. A list cut inside an entry is refused as damaged,
// not for the entry it cut.
TEST(RunProgram, ADamagedListIsRefusedOnceConvertedAndLeavesTheReportAsItWas) {
  // The number behind the colon is the CRC the list claims for itself. It is 1 here, which matches
  // neither list below. The first lines of the small series carry no such number, and those lists
  // are accepted without one.
  const std::string firstLine =
      ";A FidoNet Nodelist for Friday, March 15, 1996 -- Day number 075 : 1";
  const struct {
    const char* what;
    std::string damagedList;  // written as NODELIST.075
    std::string row;
  } cases[] = {
      {"a damaged nodelist", CrLfLines({firstLine, "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA"}),
       "Damaged nodelist NODELIST.075: CRC 1 expected, 13889 found"},
      {"a nodelist cut inside an entry", CrLfLines({firstLine}) + "Zone,2,Zone_Two,To",
       "Damaged nodelist NODELIST.075: CRC 1 expected, 28661 found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSeries();
    WriteFileBytes("NODELIST.075", c.damagedList);
    WriteFileBytes("OUT.TXT", "an earlier report\r\n");
    WatchedScreen console;
    EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("nodelist out.txt")),
              kExitRefusedOrFailed);
    const std::vector<std::string>& rows = console.screen.Rows();
    ASSERT_GE(rows.size(), 3U);
    EXPECT_EQ(rows[rows.size() - 3], "Processing line 2   ");
    EXPECT_EQ(rows[rows.size() - 2], c.row);
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines({kHeader, "   " + c.row}));
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_EQ(ReadFileBytes("OUT.TXT"), "an earlier report\r\n");
  }
}

TEST(RunProgram, NocrcInTheConfigurationFileComparesADamagedList) {
  TempDir dir;
  WriteSeries();
  // This is the list refused as damaged in the test before. It holds just the zone entry, so Old
  // Timer BBS, still in the older list, has to appear in the report as a difference.
  WriteFileBytes("NODELIST.075",
                 CrLfLines({";A FidoNet Nodelist for Friday, March 15, 1996 -- Day number 075 : 1",
                            "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA"}));
  WriteFileBytes("ROSTA.CFG", CrLfLines({"NOCRC"}));
  WatchedScreen console;
  EXPECT_EQ(RunProgram(console, kClock, text::EnglishCatalogue(), Arguments("nodelist out.txt")),
            kExitReportWritten);
  EXPECT_NE(ReadFileBytes("out.txt").find("Old Timer BBS"), std::string::npos);
  EXPECT_FALSE(FileExists("ERROR.WRK"));
}

using RunProgramOnARealNodelist = testing::RealNodelistTest;

TEST_F(RunProgramOnARealNodelist, ReadsEveryLineWithItsProgressRow) {
  TempDir dir;
  // The same list serves as both weeks, so both conversions must draw the same number of progress
  // rows.
  std::filesystem::copy_file(Nodelist(), "NODELIST.115");
  std::filesystem::copy_file(Nodelist(), "NODELIST.122");
  WriteFileBytes("ROSTA.CFG", CrLfLines({"; defaults only"}));
  const std::string bytes = ReadFileBytes(Nodelist());
  // Only lines before the end-of-file mark count. Without a mark, find gives npos and substr keeps
  // the whole text.
  const std::string_view text = std::string_view(bytes).substr(0, bytes.find('\x1A'));
  const auto lines = std::count(text.begin(), text.end(), '\n');
  // May 2 is day 31 + 28 + 31 + 30 + 2 = 122 of 2014, the day of the newer copy.
  const testing::FixedClock clock({2014, 5, 2, 12, 0, 0}, 100.0);
  // The writes are counted because the rows cannot tell: each progress text replaces the one
  // before it.
  WatchedScreen console({}, "Processing line");
  EXPECT_EQ(RunProgram(console, clock, text::EnglishCatalogue(), Arguments("nodelist report.txt")),
            kExitReportWritten);
  // Every line of the real list is understood: each list's row is drawn at its
  // pace and for its last line.
  const auto rowsOfAList = (lines + convert::kProgressPace - 1) / convert::kProgressPace;
  // The number of rows for a list is the line count divided by the pace, rounded up. If the pace
  // were 100, 250 lines would give (250 + 99) / 100 = 3 rows, at 100, 200 and 250, while 200 lines
  // would give 2, the last line falling on the pace.
  EXPECT_EQ(console.counted, 2 * rowsOfAList);
  const std::vector<std::string>& rows = console.screen.Rows();
  const std::string lastRow = "Processing line " + std::to_string(lines) + "   ";
  EXPECT_EQ(rows[FindRow(rows, "Processing second file:") + 1], lastRow);
  EXPECT_EQ(rows[rows.size() - 2], "Processing time:  0:0");
  EXPECT_FALSE(AnyWorkFileLeft());
  EXPECT_FALSE(FileExists("ERROR.WRK"));
}

}  // namespace
}  // namespace rosta::run
