// The conversion held to the plain reference of reference_conversion.h: for
// every line the same answer or the same failure, the same listing lines in
// the work file and the same position at the end, with every scan unit this
// processor runs and under many settings. The lines come from the fuzzer's
// corpus, from generated nodelists, from lines made to stress the scan, and
// from a real nodelist when it lies beside the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_fixture.h"
#include "convert/line_scan.h"
#include "fuzz_input.h"
#include "nodelist_series.h"
#include "reference_conversion.h"
#include "support/project_files.h"
#include "support/temp_dir.h"

namespace rosta::convert {
namespace {

using Lines = std::vector<std::string>;
using Settings = std::function<void(model::RunOptions&)>;

// The name goes into the trace of a failed check, so that it shows under which settings the two
// conversions parted; apply changes a RunOptions that holds the defaults.
struct NamedSettings {
  const char* name;
  Settings apply;
};

// Each changes the defaults; together they reach every column, filter, cut
// and failure of the conversion.
const std::vector<NamedSettings>& SettingsTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every test.
  static const std::vector<NamedSettings> table = {
      {"defaults", [](model::RunOptions&) {}},
      {"every column", [](auto& o) { o.columnOrder = "/ABLOTV"; }},
      {"telephone and speed, prefixes stripped",
       [](auto& o) {
         o.columnOrder = "/TV";
         o.stripPhonePrefix = true;
       }},
      {"the speed alone", [](auto& o) { o.columnOrder = "/V"; }},
      {"columns twice and characters of no column", [](auto& o) { o.columnOrder = "/VX?BAVA"; }},
      {"no service markers",
       [](auto& o) {
         o.columnOrder = "/ABV";
         o.skipSpecialFlags = true;
       }},
      {"no service markers and no speed", [](auto& o) { o.skipSpecialFlags = true; }},
      {"every kind filtered",
       [](auto& o) {
         o.skipAdmin = true;
         o.skipPoints = true;
         o.skipPrivate = true;
         o.skipDown = true;
         o.skipHold = true;
       }},
      {"net filter, inclusion and exclusion",
       [](auto& o) {
         o.netFilterOn = true;
         o.netFilter = "2:2";
         o.includeList = {"1:1", "3:"};
         o.excludeList = {"2:24", "1:10"};
       }},
      {"narrow columns",
       [](auto& o) {
         o.columnOrder = "/ABLOT";
         o.addressWidth = 0;
         o.bbsNameWidth = 7;
         o.locationWidth = 1;
         o.operatorWidth = 2;
         o.phoneWidth = 3;
       }},
      {"wide columns",
       [](auto& o) {
         o.columnOrder = "/OLTBA";
         o.addressWidth = 20;
         o.bbsNameWidth = 50;
         o.locationWidth = 20;
         o.operatorWidth = 25;
         o.phoneWidth = 20;
       }},
      {"a name too narrow for a marker", [](auto& o) { o.bbsNameWidth = 6; }},
      {"a negative location width", [](auto& o) { o.locationWidth = -1; }},
      {"a negative telephone width, not shown",
       [](auto& o) {
         // The order names no telephone column, so this case asks whether a negative width counts
         // even when its column is not shown; both conversions must give the same answer to that.
         o.columnOrder = "/A";
         o.phoneWidth = -2;
       }},
      {"an exclusion of every address", [](auto& o) { o.excludeList = {""}; }},
  };
  return table;
}

// What became of one line. A line that failed has a failure and, on the conversion's side,
// recognised set as well, so the two members are not alternatives.
struct LineAnswer {
  bool recognised = false;
  std::optional<Failure> failure;
};

// The answers stand in the order of the lines, one for each, so answers[i] belongs to lines[i].
// The listed lines have no such tie: a line that lists nothing leaves no entry there.
struct Converted {
  std::vector<LineAnswer> answers;
  Lines listed;
  model::NetPosition position;
};

// The position is a copy that goes through every ConvertLine call and is handed back in the
// result, so the caller's own stays as it was until the caller takes over the new one.
Converted ByReference(const Lines& lines, const model::RunOptions& options,
                      model::NetPosition position) {
  Converted converted;
  for (const std::string& line : lines) {
    const reference::LineOutcome outcome = reference::ConvertLine(line, options, position);
    converted.answers.push_back({outcome.recognised, outcome.failure});
    // A line can be answered without being listed, and then adds nothing to the expected work
    // file.
    if (outcome.listed) {
      converted.listed.push_back(*outcome.listed);
    }
  }
  converted.position = position;
  return converted;
}

// Through the work file, as a run writes it. Must run inside a TempDir.
Converted ByConversion(const Lines& lines, const model::RunOptions& options,
                       model::NetPosition position, ScanUnit unit) {
  Converted converted;
  {
    platform::TextWriter workFile(kTestWorkFile, platform::WriteMode::Create, 1);
    Conversion conversion(options, position, workFile);
    // Set before the first line is classified, so that the whole nodelist is scanned with the unit
    // under test.
    conversion.scanUnit = unit;
    for (const std::string& line : lines) {
      LineAnswer answer;
      // When ClassifyLine fails, the assignment inside the lambda is not reached and recognised
      // keeps its false; the next line makes up for that.
      answer.failure = FailureOf([&] { answer.recognised = ClassifyLine(line, conversion); });
      // A failed line counts as recognised, because ExpectSameAnswers compares this flag with the
      // reference's for failed lines too.
      answer.recognised = answer.recognised || answer.failure.has_value();
      converted.answers.push_back(answer);
    }
    // Closed before ReadWorkFile opens the same file below, so that lines still held by the writer
    // are in it when it is read.
    workFile.Close(2);
  }
  converted.listed = ReadWorkFile();
  converted.position = position;
  return converted;
}

std::string UnitName(ScanUnit unit) {
  switch (unit) {
    case ScanUnit::kPortable:
      return "portable";
    case ScanUnit::kSse2:
      return "SSE2";
    case ScanUnit::kAvx2:
      return "AVX2";
  }
  // Reached by a value that is none of the enumerators. The switch has no default, which lets a
  // compiler warn when a new unit has no case here.
  return "?";
}

// Both sides must hold an answer for every line, as ByReference and ByConversion give them. An
// ASSERT leaves just this function, so after a first difference the caller still goes on to
// compare the listing and the position.
void ExpectSameAnswers(const Converted& converted, const Converted& expected, const Lines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineAnswer& got = converted.answers[i];
    const LineAnswer& want = expected.answers[i];
    ASSERT_EQ(got.recognised, want.recognised) << lines[i];
    ASSERT_EQ(got.failure.has_value(), want.failure.has_value()) << lines[i];
    // The check above has shown that both sides failed or neither did, so reading got.failure is
    // valid wherever want.failure is set.
    if (want.failure) {
      ASSERT_EQ(got.failure->type, want.failure->type) << lines[i];
      ASSERT_EQ(got.failure->location, want.failure->location) << lines[i];
    }
  }
}

// The nodelists are converted one after the other, the position carried
// from each to the next as a run carries it.
void ExpectSameConversion(const std::vector<Lines>& nodelists, const model::RunOptions& options) {
  // One directory serves all units and nodelists. It has to exist before ByConversion runs, which
  // creates the work file anew for each nodelist and so compares each listing by itself.
  testing::TempDir dir;
  for (const ScanUnit unit : UsableScanUnits()) {
    SCOPED_TRACE("scan unit " + UnitName(unit));
    // Both positions start afresh for each unit, so no unit begins where another ended. They are
    // kept apart so that each side carries on from its own result and not from the other's.
    model::NetPosition expectedPosition;
    model::NetPosition position;
    for (const Lines& lines : nodelists) {
      const Converted expected = ByReference(lines, options, expectedPosition);
      const Converted converted = ByConversion(lines, options, position, unit);
      ExpectSameAnswers(converted, expected, lines);
      ASSERT_EQ(converted.listed, expected.listed);
      ASSERT_EQ(converted.position.zone, expected.position.zone);
      ASSERT_EQ(converted.position.net, expected.position.net);
      ASSERT_EQ(converted.position.node, expected.position.node);
      expectedPosition = expected.position;
      position = converted.position;
    }
  }
}

// Each entry of the table starts from newly made options, so no setting leaks into the next. The
// cost multiplies: with 15 entries, three usable units and two nodelists, each side converts 15 *
// 3 * 2 = 90 times.
void ExpectSameConversionUnderEverySetting(const std::vector<Lines>& nodelists) {
  for (const NamedSettings& settings : SettingsTable()) {
    SCOPED_TRACE(settings.name);
    model::RunOptions options;
    settings.apply(options);
    ExpectSameConversion(nodelists, options);
  }
}

// The lines as the conversion loop reads them, the empty ones left out.
Lines ReadNodelistLines(const std::filesystem::path& path) {
  platform::TextReader reader(path.string(), 1);
  Lines lines;
  std::string line;
  while (reader.ReadLine(line, 2)) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The bytes go through a file so that the reader splits them into lines just as it does a nodelist
// on disk. The directory is gone on return, before ExpectSameConversion makes its own.
Lines NodelistLinesOf(std::string_view bytes) {
  testing::TempDir dir;
  testing::WriteFileBytes("NODELIST.001", std::string(bytes));
  return ReadNodelistLines("NODELIST.001");
}

TEST(DifferentialConversion, TheFuzzCorpusUnderItsOwnAndEverySetting) {
  const std::filesystem::path corpus = ROSTA_FUZZ_CORPUS;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = testing::ReadFileBytes(entry.path());
    const auto input =
        fuzz::ReadFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // A corpus file that cannot be read as fuzz input ends the test here instead of being passed
    // over.
    ASSERT_TRUE(input.has_value());
    const Lines lines = NodelistLinesOf(input->nodelist);
    // First the options the input itself carries, which may combine settings that the table does
    // not, then the table.
    ExpectSameConversion({lines}, input->options);
    ExpectSameConversionUnderEverySetting({lines});
    ++inputs;
  }
  // With an empty corpus directory the loop would check nothing and the test would pass; this
  // makes it fail.
  EXPECT_GT(inputs, 0);
}

TEST(DifferentialConversion, AGeneratedWeekOfNodelists) {
  bench::SeriesSettings settings;
  settings.entries = 3000;
  const bench::Series series = bench::GenerateSeries(settings);
  // The newest list comes first and the previous one second, so the second starts from the
  // position the first left behind.
  ExpectSameConversionUnderEverySetting({series.newest.lines, series.previous.lines});
}

using DifferentialConversionOnARealNodelist = testing::RealNodelistTest;

TEST_F(DifferentialConversionOnARealNodelist, GivesTheSameLines) {
  const Lines lines = ReadNodelistLines(Nodelist());
  // The same list twice: the second pass starts from the position at the end of the first instead
  // of from the default one.
  ExpectSameConversionUnderEverySetting({lines, lines});
}

// Lines of every kind and of no kind, short and long, whose fields hold the
// speed table's texts and near misses, underscores, double quotes, blanks
// and code page 850 letters, so that commas and flags fall on every side of
// the scan's vectors and windows.
Lines StressLines(std::uint32_t seed, int count) {
  // Some beginnings bring their own comma and some do not, so "Pvt" may run into the text after it
  // and make a word that is no keyword.
  static constexpr std::string_view kBeginnings[] = {
      ",",       "Hold,", "Hub,", "Host,", "Pvt,", "Down,", "Region,", "Zone,", "Point,",
      "Hubcap,", "HostX", ";",    "zone,", " ,",   "Hu",    "Pvt",     "",      "Point,0,"};
  // The near misses differ from their neighbours in letter case, a trailing blank or a missing
  // letter. "U,FAX" has a comma inside and so makes two fields from one pick.
  static constexpr std::string_view kFlags[] = {"1200",  "2400",
                                                "4800",  "9600",
                                                "V32",   "HST",
                                                "H14",   "V32B",
                                                "V32b",  "H16",
                                                "H96",   "ZYX",
                                                "VFC",   "V34",
                                                "FAX",   "UFAX",
                                                "UQWK",  "UPLK",
                                                "PEP",   "CSP",
                                                "V32T",  "V32t",
                                                "V34+",  "UV34+",
                                                "XFAX",  "UFA",
                                                "FAX ",  "QWK",
                                                "PLK",   "fax",
                                                "XX",    "XK",
                                                "K",     "X",
                                                "",      "300",
                                                "14400", "INA:a.b.example",
                                                "U,FAX"};
  // In "Caf\x82_Op" the underscore also ends the hexadecimal escape; a digit or a letter from a to
  // f in its place would be read as part of the number.
  static constexpr std::string_view kTexts[] = {
      "",
      "1",
      "20",
      "Some_BBS",
      "A \"Quoted\" Name",
      "_",
      "\"",
      " ",
      "Caf\x82_Op",
      "+1-613-5",
      "1-800-555",
      "-Unpublished-",
      "+",
      "x_y_z",
      "A",
      "Very_Long_Name_Of_A_System_That_Goes_On_And_On_Past_Every_Width"};
  // The generator's sequence is fixed by the C++ standard, and remainders are taken instead of a
  // library distribution, whose results may differ between libraries. One seed therefore gives the
  // same lines everywhere.
  std::mt19937 random(seed);
  const auto pick = [&random](const auto& items) { return items[random() % std::size(items)]; };
  Lines lines;
  for (int i = 0; i < count; ++i) {
    std::string line(pick(kBeginnings));
    const int texts = static_cast<int>(random() % 7);
    for (int field = 0; field < texts; ++field) {
      line += pick(kTexts);
      line += ',';
    }
    const int flags = static_cast<int>(random() % 40);
    for (int flag = 0; flag < flags; ++flag) {
      line += pick(kFlags);
      // A comma stands between flags, and after the last one in about a third of the lines, so the
      // final field is sometimes closed and sometimes open. The extra number is drawn for the last
      // flag alone; drawing it elsewhere would change every later line of the seed.
      if (flag + 1 < flags || random() % 3 == 0) {
        line += ',';
      }
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(DifferentialConversion, LinesMadeToStressTheScan) {
  ExpectSameConversionUnderEverySetting({StressLines(1, 1500), StressLines(2, 1500)});
}

}  // namespace
}  // namespace rosta::convert
