// Whole runs on nodelists as a network sends them: packed by the machine's
// own packers, and weekly nodediffs applied to the list before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/nodediff_maker.h"
#include "support/packers.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

constexpr const char* kDay129 = "Friday, May 9, 2014";
constexpr const char* kDay136 = "Friday, May 16, 2014";

const Packer kPackers[] = {kZip, k7Zip, kLzh, kArj, kArc};

// Packs the file into the archive of the same name whose extension is the
// packer's letter and the day's last two digits; the plain file is removed.
std::string Pack(const Packer& packer, const std::string& name) {
  std::string archive =
      name.substr(0, name.size() - 3) + packer.letter + name.substr(name.size() - 2);
  PackInto(packer, archive, name);
  return archive;
}

// The three weeks of a series: the sample-shaped list as day 122, and its
// next two issues as days 129 and 136.
struct Weeks {
  std::string day122;
  std::string day129;
  std::string day136;
};

Weeks MakeWeeks() {
  Weeks weeks;
  weeks.day122 = SampleShapedList();
  weeks.day129 = NextIssue(weeks.day122, kDay129, 129);
  weeks.day136 = NextIssue(weeks.day129, kDay136, 136);
  return weeks;
}

// A run in a directory of its own, holding the files given; the report it
// wrote and its console.
struct RunIn {
  ProgramResult result;
  std::string report;
};

RunIn RunOnFiles(const std::vector<std::pair<std::string, std::string>>& files,
                 const std::vector<Packer>& packers = {},
                 const std::string& program = kEnglishProgram) {
  TempDir dir;
  // Without a date line, so that runs a minute apart give the same report.
  WriteFileBytes("ROSTA.CFG", CrLfLines({"NODATE"}));
  for (const auto& [name, bytes] : files) {
    WriteFileBytes(name, bytes);
  }
  for (std::size_t i = 0; i < packers.size() && i < files.size(); ++i) {
    Pack(packers[i], files[i].first);
  }
  RunIn run{RunRedirected(program, {"NODELIST", "REPORT.TXT"}), {}};
  if (FileExists("REPORT.TXT")) {
    run.report = ReadFileBytes("REPORT.TXT");
  }
  EXPECT_FALSE(AnyWorkFileLeft());
  return run;
}

TEST(PackedLists, AListPackedByEachPackerGivesTheReportOfTheListItself) {
  const Weeks weeks = MakeWeeks();
  const RunIn plain = RunOnFiles({{"NODELIST.129", weeks.day129}, {"NODELIST.122", weeks.day122}});
  ASSERT_EQ(plain.result.exitStatus, 0) << plain.result.output;
  for (const Packer& packer : kPackers) {
    SCOPED_TRACE(packer.program);
    if (!PackerAvailable(packer)) {
      continue;
    }
    const RunIn packed = RunOnFiles(
        {{"NODELIST.129", weeks.day129}, {"NODELIST.122", weeks.day122}}, {packer, packer});
    EXPECT_EQ(packed.result.exitStatus, 0) << packed.result.output;
    EXPECT_EQ(packed.report, plain.report);
    const std::string archive = std::string("NODELIST.") + packer.letter + "29";
    EXPECT_NE(packed.result.output.find("NODELIST.129 (from " + archive + ")\n"), std::string::npos)
        << packed.result.output;
  }
}

TEST(PackedLists, ADayBothPlainAndPackedIsReadPlain) {
  const Weeks weeks = MakeWeeks();
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "");
  WriteFileBytes("NODELIST.129", weeks.day129);
  Pack(kZip, "NODELIST.129");
  WriteFileBytes("NODELIST.129", weeks.day129);
  WriteFileBytes("NODELIST.122", weeks.day122);
  const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "REPORT.TXT"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(result.output.find("(from"), std::string::npos) << result.output;
}

TEST(PackedLists, OnlyAPackedListAndAPackedDiffGiveTheReportOfBothLists) {
  const Weeks weeks = MakeWeeks();
  const RunIn plain = RunOnFiles({{"NODELIST.129", weeks.day129}, {"NODELIST.122", weeks.day122}});
  const RunIn packed = RunOnFiles(
      {{"NODELIST.122", weeks.day122}, {"NODEDIFF.129", MakeNodediff(weeks.day122, weeks.day129)}},
      {kZip, kZip});
  EXPECT_EQ(packed.result.exitStatus, 0) << packed.result.output;
  EXPECT_EQ(packed.report, plain.report);
  EXPECT_NE(packed.result.output.find("NODELIST.129 (NODELIST.Z22 + NODEDIFF.Z29)\n"),
            std::string::npos)
      << packed.result.output;
  EXPECT_NE(packed.result.output.find("NODELIST.122 (from NODELIST.Z22)\n"), std::string::npos);
}

TEST(PackedLists, DiffsChainOverTwoWeeksAndADiffThatDoesNotChainIsNotUsed) {
  const Weeks weeks = MakeWeeks();
  const std::string diff129 = MakeNodediff(weeks.day122, weeks.day129);
  const std::string diff136 = MakeNodediff(weeks.day129, weeks.day136);
  const RunIn lastTwo =
      RunOnFiles({{"NODELIST.136", weeks.day136}, {"NODELIST.129", weeks.day129}});
  const RunIn firstTwo =
      RunOnFiles({{"NODELIST.129", weeks.day129}, {"NODELIST.122", weeks.day122}});
  ASSERT_NE(lastTwo.report, firstTwo.report);

  const RunIn chained = RunOnFiles(
      {{"NODELIST.122", weeks.day122}, {"NODEDIFF.129", diff129}, {"NODEDIFF.136", diff136}});
  EXPECT_EQ(chained.result.exitStatus, 0) << chained.result.output;
  EXPECT_EQ(chained.report, lastTwo.report);
  EXPECT_NE(chained.result.output.find("NODELIST.136 (NODELIST.129 + NODEDIFF.136)\n"),
            std::string::npos)
      << chained.result.output;
  EXPECT_NE(chained.result.output.find("NODELIST.129 (NODELIST.122 + NODEDIFF.129)\n"),
            std::string::npos);

  // The diff of day 136 applies to day 129's list, not to day 122's.
  const RunIn unchained = RunOnFiles({{"NODELIST.129", weeks.day129},
                                      {"NODELIST.122", weeks.day122},
                                      {"NODEDIFF.136", MakeNodediff(weeks.day122, weeks.day129)}});
  EXPECT_EQ(unchained.result.exitStatus, 0) << unchained.result.output;
  EXPECT_EQ(unchained.report, firstTwo.report);
}

TEST(PackedLists, ADiffThatRunsPastItsListEndsTheRunNamingItInBothEditions) {
  struct Case {
    const char* program;
    const char* row;
  };
  const Case cases[] = {
      {kEnglishProgram,
       "Nodediff that does not fit its nodelist: NODEDIFF.129\n"
       "Type 84 error found at location 1020 \n"},
      {kFrenchProgram, "Nodediff qui ne correspond pas \u00e0 sa nodelist: NODEDIFF.129\n"},
  };
  const Weeks weeks = MakeWeeks();
  const std::string tooLong = MakeNodediff(weeks.day122, weeks.day129) + "C5\r\n";
  for (const Case& c : cases) {
    const RunIn run =
        RunOnFiles({{"NODELIST.122", weeks.day122}, {"NODEDIFF.129", tooLong}}, {}, c.program);
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_NE(run.result.output.find(c.row), std::string::npos) << run.result.output;
    EXPECT_TRUE(run.report.empty());
  }
}

TEST(PackedLists, ADiffThatMakesADamagedListIsRefusedByItsCrc) {
  const Weeks weeks = MakeWeeks();
  std::string day129 = weeks.day129;
  day129[day129.size() - 3] ^= 1;  // a changed byte the CRC of the first line does not cover
  const RunIn run = RunOnFiles(
      {{"NODELIST.122", weeks.day122}, {"NODEDIFF.129", MakeNodediff(weeks.day122, day129)}});
  EXPECT_EQ(run.result.exitStatus, 1);
  EXPECT_NE(run.result.output.find("Damaged nodelist NODELIST.129"), std::string::npos)
      << run.result.output;
}

// The CRC is taken by the read that converts a list, inflates it or makes
// it from a diff; a damaged list is refused once that read is done, and the
// report stays as it was.
TEST(PackedLists, ADamagedListIsRefusedOnceReadWhetherPlainPackedOrMadeFromADiff) {
  const Weeks weeks = MakeWeeks();
  std::string damaged = weeks.day129;
  damaged[damaged.size() - 3] ^= 1;
  const std::string earlier = "an earlier report\r\n";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<Packer> packers;
  } cases[] = {
      {"plain", {{"NODELIST.129", damaged}, {"NODELIST.122", weeks.day122}}, {}},
      {"packed", {{"NODELIST.129", damaged}, {"NODELIST.122", weeks.day122}}, {kZip}},
      {"made from a diff",
       {{"NODELIST.122", weeks.day122}, {"NODEDIFF.129", MakeNodediff(weeks.day122, damaged)}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> files = c.files;
    files.emplace_back("REPORT.TXT", earlier);
    const RunIn run = RunOnFiles(files, c.packers);
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_NE(run.result.output.find("\nDamaged nodelist NODELIST.129: CRC"), std::string::npos)
        << run.result.output;
    EXPECT_EQ(run.report, earlier);
  }
}

// Whether a run loaded libarchive, as the dynamic loader tells it.
bool LoadsLibarchive(const std::vector<std::pair<std::string, std::string>>& files,
                     const std::vector<Packer>& packers) {
  const TempDir trace;
  const std::string tracePrefix = (std::filesystem::current_path() / "loaded").string();
  setenv("LD_DEBUG", "libs", 1);
  setenv("LD_DEBUG_OUTPUT", tracePrefix.c_str(), 1);
  const RunIn run = RunOnFiles(files, packers);
  unsetenv("LD_DEBUG");
  unsetenv("LD_DEBUG_OUTPUT");
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  bool loaded = false;
  for (const auto& entry : std::filesystem::directory_iterator(trace.Path())) {
    loaded = loaded || ReadFileBytes(entry.path()).find("libarchive.so") != std::string::npos;
  }
  return loaded;
}

// A run on plain lists never loads libarchive and the libraries it brings.
TEST(PackedLists, LibarchiveIsLoadedOnlyWhenTheSeriesHoldsAPackedFile) {
  const Weeks weeks = MakeWeeks();
  const std::vector<std::pair<std::string, std::string>> files = {{"NODELIST.129", weeks.day129},
                                                                  {"NODELIST.122", weeks.day122}};
  EXPECT_FALSE(LoadsLibarchive(files, {}));
  EXPECT_TRUE(LoadsLibarchive(files, {kZip}));
}

TEST(PackedSeries, ASeriesOfDamagedArcArchivesOnlyIsRefusedNamingTheNewestInBothEditions) {
  struct Case {
    const char* program;
    const char* row;
  };
  const Case cases[] = {
      {kEnglishProgram,
       "Nodelist or nodediff that cannot be read (damaged or cut short): NODELIST.A29"},
      {kFrenchProgram,
       "Nodelist ou nodediff illisible (endommag\u00e9e ou tronqu\u00e9e) : NODELIST.A29"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", "");
    // An ARC archive begins with 1A and the method; what follows is no
    // member the unpacker can read.
    WriteFileBytes("NODELIST.A22", std::string("\x1A\x08NODELIST.122\0", 15) + "packed bytes");
    WriteFileBytes("NODELIST.A29", std::string("\x1A\x08NODELIST.129\0", 15) + "packed bytes");
    const ProgramResult result = RunRedirected(c.program, {"NODELIST", "REPORT.TXT"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(std::string(c.row) + "\n"), std::string::npos) << result.output;
    EXPECT_FALSE(FileExists("REPORT.TXT"));
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_TRUE(FileExists("ERROR.WRK"));
  }
}

TEST(PackedSeries, ADamagedArchiveEndsTheRunAndWritesNothingButTheLog) {
  TempDir dir;
  WriteSmallSeries();
  Pack(kZip, "NODELIST.075");
  const std::string zip = ReadFileBytes("NODELIST.Z75");
  // The packed data begins after the local header, its name and its extra
  // field, whose lengths the header gives.
  const auto lengthAt = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
  };
  std::string damaged = zip;
  damaged[30 + lengthAt(26) + lengthAt(28) + 2] ^= 0x55;
  WriteFileBytes("NODELIST.Z75", damaged);
  const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "REPORT.TXT"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find(
                "Nodelist or nodediff that cannot be read (damaged or cut short): NODELIST.Z75\n"),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(FileExists("REPORT.TXT"));
  EXPECT_FALSE(AnyWorkFileLeft());
}

// A ZIP member whose bytes do not have the CRC-32 its archive states (in its
// directory and its local header): found by the look at the first lines of
// a small list, whose file cannot be read then; found at the end of a list
// too large for that look, by its conversion, which ends the run as a
// damaged archive. Nothing is written but the log.
TEST(PackedSeries, AZipMemberOfAWrongCrcEndsTheRunWhereverItIsFound) {
  const Weeks weeks = MakeWeeks();
  std::string large = weeks.day129;
  while (large.size() < std::size_t{1024} * 1024) {
    large.insert(large.size() - 1, weeks.day129.substr(0, weeks.day129.size() - 1));
  }
  const struct {
    const char* what;
    std::string list;
    const char* row;
  } cases[] = {
      {"a small list", weeks.day129.substr(0, 4000) + '\x1A',
       "Nodelist or nodediff that cannot be read (damaged or cut short): NODELIST.Z29\n"},
      {"a large list", large, "NODELIST.Z29: damaged archive\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", "");
    WriteFileBytes("NODELIST.122", weeks.day122);
    WriteFileBytes("NODELIST.129", c.list);
    Pack(kZip, "NODELIST.129");
    std::string zip = ReadFileBytes("NODELIST.Z29");
    const std::size_t directory = zip.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    zip[directory + 16] = static_cast<char>(zip[directory + 16] ^ 1);
    zip[14] = static_cast<char>(zip[14] ^ 1);
    WriteFileBytes("NODELIST.Z29", zip);
    const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "REPORT.TXT"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(c.row), std::string::npos) << result.output;
    EXPECT_FALSE(FileExists("REPORT.TXT"));
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_TRUE(FileExists("ERROR.WRK"));
  }
}

}  // namespace
}  // namespace rosta::testing
