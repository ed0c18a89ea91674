#include "convert/convert_nodelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "convert/list_cuts.h"
#include "nodelist_series.h"
#include "platform/console.h"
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
  // Members are initialised in the order they are declared, so the screen and the clock must stay
  // above the context built from them.
  model::RunContext run{screen, clock, text::EnglishCatalogue()};
};

// An entry complete enough to be listed with the default columns. It needs no Zone line before it,
// so tests can repeat it and count one listing line for each.
constexpr const char* kNodeLine = ",1,Some_BBS,Some_Town,Some_Sysop,1-555-0101,9600,XA";

TEST(ConvertNodelist, RewritesOneProgressRowPerLineAndMarksTheLinesNotUnderstood) {
  struct Case {
    const char* what;
    int fileNumber;
    std::string nodelist;
    std::vector<std::string> rows;  // the title, then the progress row as it stands
    // Counts comments, empty and unknown lines too, but not what follows the end mark;
    // listingLines counts just the entries written to the work file.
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
    // std::count returns a signed number, so the cast keeps the comparison between unsigned
    // values.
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
  // The text is copied, because a string_view does not own its characters and they may change
  // after the call.
  void SeeWrite(std::string_view text) override { written.emplace_back(text); }
};

TEST(ConvertNodelist, CountsEveryLineInItsRowAcrossEachNewDigit) {
  constexpr int kLines = 10001;
  // These numbers lie on both sides of each step to a longer counter, such as 99 and 100, where a
  // counter that grows in place could go wrong. The last line, 10001, is left understood, so its
  // row is drawn only for being the last.
  const std::vector<int> notUnderstood = {9, 10, 99, 100, 999, 1000, 9999, 10000};
  std::vector<std::string> nodelist(kLines, kNodeLine);
  for (const int number : notUnderstood) {
    // Line numbers start at 1 and the vector at 0. An empty line is one that ClassifyLine does not
    // understand.
    nodelist[static_cast<std::size_t>(number - 1)].clear();
  }
  // The row is drawn at its pace, for every line not understood and for the last line.
  std::vector<std::string> expected;
  for (int number = 1; number <= kLines; ++number) {
    const std::string counter = " " + std::to_string(number) + "   ";
    const bool understood =
        std::find(notUnderstood.begin(), notUnderstood.end(), number) == notUnderstood.end();
    // Must state the same rule as the conversion: an understood line goes undrawn unless its
    // number is a multiple of kProgressPace or it is the last.
    if (understood && number % kProgressPace != 0 && number != kLines) {
      continue;
    }
    // A line not understood makes two writes, the full row first and then the mark over its
    // beginning.
    expected.push_back("Processing line" + counter);
    if (!understood) {
      expected.push_back("Line" + counter);
    }
  }
  TempDir dir;
  WriteFileBytes("NODELIST.001", CrLfLines(nodelist));
  RecordingScreen console;
  const testing::FixedClock clock({1996, 3, 15, 14, 3, 59}, 100.0);
  model::RunContext run(console, clock, text::EnglishCatalogue());
  ConvertNodelist(run, 1, {"NODELIST.001"});
  // Leaves out the first write, which precedes the progress rows.
  const std::vector<std::string> rows(console.written.begin() + 1, console.written.end());
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(console.screen.CurrentRow(), "Processing line 10001   ");
}

// Between the rows drawn at its pace, a failure finds the row of the line
// that failed drawn, as it would be had every line been drawn.
TEST(ConvertNodelist, AFailingLineLeavesItsOwnRowShown) {
  // The two lines fail at different steps: the short entry while its fields are taken, the long
  // one at the bound on line length. Both must leave the same row behind.
  const struct {
    const char* what;
    std::string failing;
  } cases[] = {
      {"an entry short of its fields", ",7,Short_Entry"},
      {"a line beyond the bound", ",1," + std::string(5000, 'N') + ",T,S,1-5,300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> nodelist(1500, kNodeLine);
    nodelist[1497] = "unknown";
    nodelist[1498] = c.failing;
    TempDir dir;
    WriteFileBytes("NODELIST.001", CrLfLines(nodelist));
    ConversionRun test;
    EXPECT_TRUE(FailureOf([&] { ConvertNodelist(test.run, 1, {"NODELIST.001"}); }).has_value());
    EXPECT_EQ(test.run.state.lineCounter, 1499);
    EXPECT_EQ(test.screen.CurrentRow(), "Processing line 1499   ");
  }
}

TEST(ConvertNodelist, AMissingNodelistFailsAtItsOpening) {
  TempDir dir;
  ConversionRun test;
  try {
    ConvertNodelist(test.run, 1, {"NODELIST.001"});
    // Reached only when the conversion returns normally; the checks on type and location sit in
    // the handler.
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kFileNotFound);
    EXPECT_EQ(failure.location, loc::kOpenNodelist);
  }
}

TEST(ConvertNodelist, ALineBeyondTheBoundEndsTheConversionAtThatLine) {
  const struct {
    const char* what;
    // The text around the N's is 33 characters long, ",1," being 3 and the rest 30, so the first
    // two lines are exactly 4096 and 4097 long, line end not counted. Changing any other field
    // means changing the 33. The longest line accepted is thus 4096.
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
      // The counter already stands at the refused line, the third. The work file holds one line,
      // because the comment lists nothing and the entry after the refused line is never reached.
      EXPECT_EQ(test.run.state.lineCounter, 3);
      const std::string workFile = ReadFileBytes("TEMP01.WRK");
      EXPECT_EQ(std::count(workFile.begin(), workFile.end(), '\n'), 1) << "only line 2 is listed";
    }
  }
}

// The previous nodelist has three lines, of which the comment is counted in the progress row but
// not listed, hence row 3 and two listing lines. currentFile ends at 3, one past the second
// nodelist.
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

// What a conversion of both nodelists left: the screen, the files, the
// failure it ended with and the state it hands on.
struct BothConverted {
  std::vector<std::string> rows;
  std::vector<std::string> files;
  std::optional<Failure> failure;
  std::int32_t lineCounter;
  int currentFile;
  std::string position;
  std::array<std::optional<model::RecordedCounts>, 2> recorded;
  std::string crcs;  // stated and found, of each list whose CRC was taken
  bool operator==(const BothConverted&) const = default;
};

std::string CrcsText(const std::array<std::optional<model::ListCrcs>, 2>& crcs) {
  std::string text;
  for (const std::optional<model::ListCrcs>& list : crcs) {
    text += list ? list->stated.digits + "/" + std::to_string(list->found) : "-";
    text += ' ';
  }
  return text;
}

// Both nodelists converted one after the other on one thread, as the run
// did before the previous one had a thread of its own.
void ConvertOneAfterTheOther(model::RunContext& run) {
  // The number is set before each conversion, so a failure leaves 1 or 2 for the nodelist that
  // failed, and 3 means both were finished.
  run.state.currentFile = 1;
  ConvertNodelist(run, 1, run.lists.newest.source);
  run.state.currentFile = 2;
  ConvertNodelist(run, 2, run.lists.previous.source);
  run.state.currentFile = 3;
  // Ends the progress row first, or the closing message would be written into it.
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgCompilingDone));
}

template <typename Convert>
BothConverted ConvertPair(const std::string& newest, const std::string& previous, Convert convert,
                          const model::RunOptions& options = {}) {
  TempDir dir;
  WriteFileBytes("NODELIST.075", newest);
  WriteFileBytes("NODELIST.068", previous);
  ConversionRun test;
  test.run.options = options;
  test.run.lists.newest.name = "NODELIST.075";
  test.run.lists.previous.name = "NODELIST.068";
  test.run.lists.newest.source = {"NODELIST.075"};
  test.run.lists.previous.source = {"NODELIST.068"};
  BothConverted result;
  result.failure = FailureOf([&] { convert(test.run); });
  result.rows = test.screen.Rows();
  for (const char* name :
       {"TEMP01.WRK", "TEMP02.WRK", "TEMP03.WRK", "TEMP06.WRK", "TEMP13.WRK", "TEMP14.WRK"}) {
    result.files.push_back(FileExists(name) ? ReadFileBytes(name) : "(none)");
  }
  result.lineCounter = test.run.state.lineCounter;
  result.currentFile = test.run.state.currentFile;
  const model::NetPosition& position = test.run.position;
  result.position = position.zone + ":" + position.net + "/" + position.node;
  result.recorded = test.run.state.recorded;
  result.crcs = CrcsText(test.run.state.convertedCrcs);
  return result;
}

// The same screen, failure, CRCs and state handed on; the same files and
// position unless the run failed, since a failed run deletes its files and
// ends, whatever a failure left in them and in the position.
void ExpectConvertedAlike(const BothConverted& actual, const BothConverted& expected) {
  EXPECT_EQ(actual.rows, expected.rows);
  if (!expected.failure) {
    EXPECT_TRUE(actual.files == expected.files) << "the work files differ";
    EXPECT_EQ(actual.position, expected.position);
  }
  EXPECT_EQ(actual.failure.has_value(), expected.failure.has_value());
  if (actual.failure && expected.failure) {
    EXPECT_EQ(actual.failure->type, expected.failure->type);
    EXPECT_EQ(actual.failure->location, expected.failure->location);
  }
  EXPECT_EQ(actual.lineCounter, expected.lineCounter);
  EXPECT_EQ(actual.currentFile, expected.currentFile);
  EXPECT_EQ(actual.crcs, expected.crcs);
  EXPECT_EQ(actual.recorded, expected.recorded);
}

// The previous nodelist converted on a thread of its own beside the newest
// shows, leaves and fails as the two converted one after the other: its
// failures only after the newest nodelist's, its lines before its first Zone
// line at the position the newest ends with.
TEST(ConvertBothNodelists, OnTwoThreadsDoesWhatOneThreadDoes) {
  const std::string zone = "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA";
  const std::string host = "Host,320,Paris_Net,Paris,Jean,33-1,9600";
  const std::string point = "Point,7,A_Point,Paris,Paul,33-2,9600";
  const std::string shortEntry = ",9,Short_Entry";
  const std::string tooLong = ",1," + std::string(5000, 'N') + ",T,S,1-5,300";
  const auto many = [&](int count, const std::string& between) {
    std::vector<std::string> lines{";A comment", zone, host};
    for (int n = 0; n < count; ++n) {
      lines.push_back(n % 700 == 699 ? between
                                     : "," + std::to_string(n) + ",Node,Town,Op,1-5,9600");
    }
    return lines;
  };
  const struct {
    const char* what;
    std::vector<std::string> newest;
    std::vector<std::string> previous;
  } cases[] = {
      {"comments before the first Zone line", many(3000, point), many(2500, "unknown line")},
      {"an entry before the first Zone line", many(10, point), {";A", point, kNodeLine, zone}},
      {"no Zone line at all", many(10, point), {";A", host, kNodeLine}},
      {"comments only", many(10, point), {";A", ";B", "", "lower,case"}},
      {"an empty previous nodelist", many(10, point), {}},
      {"a last line not understood", many(10, point), many(2048, point)},
      {"the previous one failing", many(2000, point), many(3000, shortEntry)},
      {"a previous line beyond the bound", many(20, point), many(1500, tooLong)},
      {"the newest failing first", many(1500, shortEntry), many(5, tooLong)},
      {"the newest failing, the previous not", many(2500, tooLong), many(3000, point)},
      {"a failing Zone line", many(10, point), {";A", "Zone,3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> previous = c.previous;
    if (std::string(c.what) == "a last line not understood") {
      previous.push_back("unknown at the end");
    }
    const std::string newest = CrLfLines(c.newest);
    const std::string previousBytes = CrLfLines(previous);
    const BothConverted expected = ConvertPair(newest, previousBytes, ConvertOneAfterTheOther);
    const BothConverted actual = ConvertPair(newest, previousBytes, [](model::RunContext& run) {
      ConvertBothNodelists(
          run, [](int) { return true; }, ConversionThreads::kTwo);
    });
    ExpectConvertedAlike(actual, expected);
  }
}

// What a random case does to a generated pair before it is converted.
enum class Mischief : std::uint8_t {
  kNone,
  kFailingNewest,    // a line that fails, somewhere in the newest list
  kFailingPrevious,  // the same in the previous one
  kFailingBoth,
  kTooLong,            // a line beyond the bound
  kDamagedCrc,         // a byte changed after the first line
  kEntriesBeforeZone,  // the previous list's first lines list systems
  kNoZone,             // the previous list has no Zone line
  kEndMarkInside,      // the previous list ends at a 1A byte amid its lines
  kPreviousMissing,    // no previous list to open
  kCount
};

void Spoil(std::vector<std::string>& lines, std::mt19937_64& random, const std::string& bad) {
  std::uniform_int_distribution<std::size_t> at(0, lines.size());
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at(random)), bad);
}

// Options that reach every column, filter and cut of the conversion.
const std::vector<std::function<void(model::RunOptions&)>>& EverySetting() {
  static const std::vector<std::function<void(model::RunOptions&)>> settings = {
      [](model::RunOptions& o) { o.columnOrder = "/ABL"; },
      [](model::RunOptions& o) { o.columnOrder = "/ABLOTVI"; },
      [](model::RunOptions& o) {
        o.columnOrder = "/TVI";
        o.stripPhonePrefix = true;
        o.skipSpecialFlags = true;
      },
      [](model::RunOptions& o) {
        o.columnOrder = "/AB";
        o.skipAdmin = true;
        o.skipPoints = true;
        o.skipPrivate = true;
        o.skipDown = true;
        o.skipHold = true;
      },
      [](model::RunOptions& o) {
        o.columnOrder = "/AO";
        o.netFilterOn = true;
        o.netFilter = "2:2";
        o.includeList = {"1:1", "3:"};
        o.excludeList = {"2:24"};
      },
      [](model::RunOptions& o) {
        o.columnOrder = "/ABL";
        o.skipCrcCheck = true;
      },
  };
  return settings;
}

// Random pairs of the generator's shape, from empty to a few thousand
// entries, under every setting, with lines that fail, a damaged CRC or
// systems before the first Zone line at random places: the previous list
// converted on its own thread and the two converted on one leave the same
// screen, files, failure, CRCs and state.
TEST(ConvertBothNodelists, RandomPairsOnTwoThreadsAndOnOneAlike) {
  std::mt19937_64 random(27);
  const std::string shortEntry = ",9,Short_Entry";
  const std::string tooLong = ",1," + std::string(5000, 'N') + ",T,S,1-5,300";
  for (int round = 0; round < 60; ++round) {
    bench::SeriesSettings settings;
    settings.entries = std::uniform_int_distribution<int>(0, 4000)(random);
    settings.seed = static_cast<std::uint64_t>(round) + 1;
    bench::Series series = bench::GenerateSeries(settings);
    std::vector<std::string>& newest = series.newest.lines;
    std::vector<std::string>& previous = series.previous.lines;
    const auto mischief = static_cast<Mischief>(round % static_cast<int>(Mischief::kCount));
    switch (mischief) {
      case Mischief::kFailingNewest:
        Spoil(newest, random, shortEntry);
        break;
      case Mischief::kFailingPrevious:
        Spoil(previous, random, shortEntry);
        break;
      case Mischief::kFailingBoth:
        Spoil(newest, random, shortEntry);
        Spoil(previous, random, shortEntry);
        break;
      case Mischief::kTooLong:
        Spoil(previous, random, tooLong);
        break;
      case Mischief::kDamagedCrc:
        if (previous.size() > 1) {
          previous[previous.size() / 2] += 'x';
        }
        break;
      case Mischief::kEntriesBeforeZone:
        previous.insert(previous.begin() + (previous.empty() ? 0 : 1), kNodeLine);
        break;
      case Mischief::kNoZone:
        std::erase_if(previous, [](const std::string& line) { return line.starts_with("Zone"); });
        break;
      case Mischief::kEndMarkInside:
        Spoil(previous, random, "\x1A" + shortEntry);
        break;
      default:
        break;
    }
    model::RunOptions options;
    EverySetting()[static_cast<std::size_t>(round / static_cast<int>(Mischief::kCount)) %
                   EverySetting().size()](options);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(settings.entries) +
                 " entries, " + options.columnOrder);
    const std::string newestBytes = CrLfLines(newest) + "\x1A";
    const std::string previousBytes = CrLfLines(previous) + "\x1A";
    const auto convertOn = [mischief](ConversionThreads threads) {
      return [threads, mischief](model::RunContext& run) {
        if (mischief == Mischief::kPreviousMissing) {
          run.lists.previous.source = {"NODELIST.061"};
        }
        ConvertBothNodelists(
            run, [](int) { return true; }, threads);
      };
    };
    const BothConverted one =
        ConvertPair(newestBytes, previousBytes, convertOn(ConversionThreads::kOne), options);
    const BothConverted two =
        ConvertPair(newestBytes, previousBytes, convertOn(ConversionThreads::kTwo), options);
    ExpectConvertedAlike(two, one);
  }
}

// What must be done before the newest list can be read (making it from
// nodediffs) runs first, while the previous list is converted beside it on
// two threads: the newest is read only once it is made, and a failure of the
// making is the run's, whatever the previous list meets.
TEST(ConvertBothNodelists, MakesTheNewestFirstWhileThePreviousIsConverted) {
  const std::string newest = CrLfLines({";A", "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA", kNodeLine});
  const std::string previous =
      CrLfLines({";B", "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA", kNodeLine, kNodeLine});
  const BothConverted reference = ConvertPair(newest, previous, ConvertOneAfterTheOther);
  for (const ConversionThreads threads : {ConversionThreads::kOne, ConversionThreads::kTwo}) {
    const auto makeNewest = [&newest] {
      ASSERT_FALSE(FileExists("NODELIST.075.MADE"));
      WriteFileBytes("NODELIST.075.MADE", newest);
    };
    const BothConverted made = ConvertPair("", previous, [&](model::RunContext& run) {
      run.lists.newest.source = {"NODELIST.075.MADE"};
      ConvertBothNodelists(
          run, [](int) { return true; }, threads, makeNewest);
    });
    ExpectConvertedAlike(made, reference);

    const BothConverted failed =
        ConvertPair("", CrLfLines({";B", ",9,Short_Entry"}), [&](model::RunContext& run) {
          ConvertBothNodelists(
              run, [](int) { return true; }, threads,
              [] { Raise(failure_type::kBadNodediff, 42); });
        });
    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->type, failure_type::kBadNodediff);
    EXPECT_EQ(failed.failure->location, 42);
    EXPECT_EQ(failed.rows, std::vector<std::string>{""}) << "nothing converted is shown";
  }
}

// The lines at which a list of these bytes is cut in kMostParts parts.
std::vector<std::size_t> CutLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  const TempDir dir;
  const std::string bytes = JoinedLines(lines, lineEnd);
  WriteFileBytes("CUT.LST", bytes);
  std::vector<std::size_t> cutLines;
  std::uint64_t offset = 0;
  std::size_t line = 0;
  for (const std::uint64_t cut : FindListCuts("CUT.LST", bytes.size(), 4)) {
    for (; offset < cut; ++line) {
      offset += lines[line].size() + lineEnd.size();
    }
    cutLines.push_back(line);
  }
  return cutLines;
}

// What a random case does to a list near the places it is cut.
enum class NearCut : std::uint8_t {
  kNone,
  kFailingBefore,  // a line that fails just before a cut
  kFailingAt,      // the line at the cut fails
  kFailingAfter,   // just after a cut
  kNotUnderstood,  // lines not understood on either side of every cut
  kEndMarkBefore,  // the list ends at a 1A byte just before a cut
  kEndMarkAfter,   // just after it
  kLastZoneGone,   // the Zone lines before a cut removed
  kNoPlaceToCut,   // no Zone line
  kCount
};

void SpoilNearCut(std::vector<std::string>& lines, NearCut what, std::mt19937_64& random,
                  std::string_view lineEnd) {
  const std::string shortEntry = ",9,Short_Entry";
  const std::vector<std::size_t> cuts = CutLines(lines, lineEnd);
  if (what == NearCut::kNoPlaceToCut) {
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("Zone"); });
    return;
  }
  if (cuts.empty()) {
    return;
  }
  const std::size_t cut =
      cuts[std::uniform_int_distribution<std::size_t>(0, cuts.size() - 1)(random)];
  const auto at = [&](std::size_t index) {
    return lines.begin() + static_cast<std::ptrdiff_t>(index);
  };
  switch (what) {
    case NearCut::kFailingBefore:
      lines.insert(at(cut), shortEntry);
      break;
    case NearCut::kFailingAt:
      lines[cut] = lines[cut].substr(0, lines[cut].find(','));  // "Host" alone, or "Zone"
      break;
    case NearCut::kFailingAfter:
      lines.insert(at(cut + 1), shortEntry);
      break;
    case NearCut::kNotUnderstood:
      for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) {
        lines.insert(at(*c + 1), "not understood after");
        lines.insert(at(*c), "not understood before");
      }
      break;
    case NearCut::kEndMarkBefore:
      lines.insert(at(cut), "\x1A" + shortEntry);
      break;
    case NearCut::kEndMarkAfter:
      lines.insert(at(cut + 1), "\x1A" + shortEntry);
      break;
    case NearCut::kLastZoneGone:
      for (std::size_t line = cut; line-- > 0;) {
        if (lines[line].starts_with("Zone")) {
          lines[line] = ";" + lines[line];
          break;
        }
      }
      break;
    default:
      break;
  }
}

// Random pairs of the generator's shape, each list cut in parts, with
// failures, lines not understood and end-of-file marks near the cuts, line
// ends of every kind, under every setting: converted in parts, on two
// threads and on one, they leave the same screen, files, failure, CRCs and
// state, and no other file.
TEST(ConvertBothNodelists, RandomPairsInPartsOnTwoThreadsAndOnOneAlike) {
  std::mt19937_64 random(2727);
  const std::array<std::string_view, 3> lineEnds = {"\r\n", "\n", "\r"};
  std::vector<std::function<void(model::RunOptions&)>> settings = EverySetting();
  settings.emplace_back([](model::RunOptions& o) {
    o.columnOrder = "/ABLOTVI";
    o.jsonReport = true;
    o.pairChangedSystems = true;
  });
  for (int round = 0; round < 72; ++round) {
    bench::SeriesSettings series;
    series.entries = std::uniform_int_distribution<int>(0, 6000)(random);
    series.seed = static_cast<std::uint64_t>(round) + 101;
    bench::Series pair = bench::GenerateSeries(series);
    const auto near = static_cast<NearCut>(round % static_cast<int>(NearCut::kCount));
    // Mostly CR LF; now and then LF or CR alone, or the two mixed.
    const std::string_view lineEnd = lineEnds[round % 9 == 4 ? 1 : round % 9 == 7 ? 2 : 0];
    SpoilNearCut(round % 2 == 0 ? pair.newest.lines : pair.previous.lines, near, random, lineEnd);
    if (round % 5 == 1) {
      SpoilNearCut(pair.previous.lines, NearCut::kNotUnderstood, random, lineEnd);
    }
    model::RunOptions options;
    settings[static_cast<std::size_t>(round) % settings.size()](options);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(series.entries) +
                 " entries, " + options.columnOrder + ", near the cuts " +
                 std::to_string(static_cast<int>(near)));
    std::string newestBytes = JoinedLines(pair.newest.lines, lineEnd) + "\x1A";
    const std::string previousBytes = JoinedLines(pair.previous.lines, lineEnd);
    if (round % 9 == 8 && !newestBytes.empty()) {
      newestBytes.insert(newestBytes.size() / 2, "\n");  // a LF alone among CR LF
    }
    static const std::set<std::string> kListingFiles = {"TEMP01.WRK", "TEMP02.WRK", "TEMP03.WRK",
                                                        "TEMP06.WRK", "TEMP13.WRK", "TEMP14.WRK"};
    const auto convertOn = [](ConversionThreads threads) {
      return [threads](model::RunContext& run) {
        const std::optional<Failure> failure = FailureOf([&] {
          ConvertBothNodelists(
              run, [](int) { return true; }, threads);
        });
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
          const std::string name = entry.path().filename().string();
          EXPECT_TRUE(name.starts_with("NODELIST.") || kListingFiles.contains(name)) << name;
        }
        if (failure) {
          throw *failure;
        }
      };
    };
    const BothConverted one =
        ConvertPair(newestBytes, previousBytes, convertOn(ConversionThreads::kOne), options);
    const BothConverted two =
        ConvertPair(newestBytes, previousBytes, convertOn(ConversionThreads::kTwo), options);
    const BothConverted parts =
        ConvertPair(newestBytes, previousBytes, convertOn(ConversionThreads::kSplit), options);
    ExpectConvertedAlike(two, one);
    ExpectConvertedAlike(parts, one);
  }
}

// Whether the first CRC of a CrcsText is the one its list states.
bool FirstCrcHolds(const std::string& crcs) {
  const std::size_t slash = crcs.find('/');
  const std::size_t blank = crcs.find(' ');
  return slash != std::string::npos &&
         crcs.substr(0, slash) == crcs.substr(slash + 1, blank - slash - 1);
}

// The CRC of a split list is taken by its first part's reader over the
// whole list, as one thread takes it: over CR LF for lines that lost their
// CRs, up to an end-of-file mark, and found damaged wherever a byte changed.
TEST(ConvertBothNodelists, TheCrcOfAListInPartsIsTheWholeListsCrc) {
  bench::SeriesSettings series;
  series.entries = 5000;
  const std::vector<std::string> lines = bench::GenerateSeries(series).newest.lines;
  const std::vector<std::size_t> cuts = CutLines(lines, "\r\n");
  ASSERT_EQ(cuts.size(), 3U);
  std::vector<std::string> damagedLate = lines;
  damagedLate[cuts.back() + 5] += 'x';
  std::vector<std::string> markedLate = lines;
  markedLate.insert(markedLate.begin() + static_cast<std::ptrdiff_t>(cuts.back() + 5), "\x1A");
  const struct {
    const char* what;
    std::string bytes;
    bool holds;
  } cases[] = {
      {"lines ending in CR LF", JoinedLines(lines, "\r\n"), true},
      {"lines that lost their CRs", JoinedLines(lines, "\n"), true},
      {"lines ending in CR alone", JoinedLines(lines, "\r"), true},
      {"a byte changed in the last part", JoinedLines(damagedLate, "\r\n"), false},
      {"an end-of-file mark in the last part", JoinedLines(markedLate, "\r\n"), false},
      {"a LF alone among CR LF", JoinedLines(lines, "\r\n").insert(20000, "\n"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto convertOn = [](ConversionThreads threads) {
      return [threads](model::RunContext& run) {
        ConvertBothNodelists(
            run, [](int) { return true; }, threads);
      };
    };
    const BothConverted one = ConvertPair(c.bytes, "", convertOn(ConversionThreads::kOne));
    const BothConverted parts = ConvertPair(c.bytes, "", convertOn(ConversionThreads::kSplit));
    EXPECT_EQ(parts.crcs, one.crcs);
    EXPECT_EQ(FirstCrcHolds(one.crcs), c.holds) << one.crcs;
    ExpectConvertedAlike(parts, one);
  }
}

}  // namespace
}  // namespace rosta::convert
