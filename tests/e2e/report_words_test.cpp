// Whole runs with the report's own words on a sample-shaped nodelist against
// an edited copy of it: the summary under the header, the marks under the
// changed pairs, in both editions, sorted and not; the report in UTF-8, which
// is the code page 850 report as iconv turns it, aligned by characters; and
// the refusal to mix the two encodings in one report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "platform/cp850.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

using Lines = std::vector<std::string>;

// The sample-shaped list as the previous, and as the newest an edited copy:
// node 9:201/394 with a new telephone, 9:201/368 with a new name, 9:201/408
// with a new location and a new telephone. The accented letters are code
// page 850, as in a nodelist. The list's own CRC no longer holds, hence NOCRC.
void WriteEditedSeries() {
  WriteFileBytes("NODELIST.115", SampleShapedList());
  std::string bytes = SampleShapedList();
  const auto replace = [&bytes](const std::string& from, const std::string& to) {
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
  };
  replace(",394,YbNet,Norrtelje,Bo_Ek,46-176-206882,", ",394,YbNet,Norrtelje,Bo_Ek,46-176-999999,");
  replace(",368,Milliways_BBS,Viby,", Cp850(",368,Milliways_Café,Viby,"));
  replace(",408,StarPower_BBS,Sollentuna,Cai_Berg,46-8-352849,",
          Cp850(",408,StarPower_BBS,Upplands_Väsby,Cai_Berg,46-8-352850,"));
  WriteFileBytes("NODELIST.122", bytes);
  WriteFileBytes("ROSTA.CFG", CrLfLines({"/ABLT", "NOCRC", "NODATE"}));
}

// The entries of a list: its lines before the end mark that are no comment.
long long EntriesOf(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1A'));
  long long entries = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", begin), text.size());
    entries += end > begin && text[begin] != ';' ? 1 : 0;
    begin = end + 2;
  }
  return entries;
}

std::string Grouped(long long count) {
  std::string digits = std::to_string(count);
  for (auto at = static_cast<long long>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), " ");
  }
  return digits;
}

// A line as /ABLT lays it out with the widths 12, 24, 16 and 12.
std::string Listed(const std::string& node, const std::string& name, const std::string& location,
                   const std::string& telephone) {
  std::string line;
  for (const auto& [text, width] :
       {std::pair{std::string(kSampleNet) + "/" + node, 12}, std::pair{name, 24},
        std::pair{location, 16}, std::pair{telephone, 12}}) {
    line += text +
            std::string(
                static_cast<std::size_t>(std::max<int>(width - static_cast<int>(text.size()), 0)),
                ' ') +
            ' ';
  }
  return line;
}

std::string Marks(std::initializer_list<std::pair<int, int>> columns) {
  std::string row;
  for (const auto& [begin, width] : columns) {
    row.resize(static_cast<std::size_t>(begin), ' ');
    row += std::string(static_cast<std::size_t>(width), '^');
  }
  return row;
}

// The three pairs, each with its marks, in the newest list's order.
Lines ChangedPairs() {
  return {
      Listed("394", "YbNet", "Norrtelje", "46-176-20688"),
      Listed("394", "YbNet", "Norrtelje", "46-176-99999"),
      Marks({{55, 12}}),
      Listed("368", "Milliways BBS", "Viby", "46-8-4440554"),
      Listed("368", Cp850("Milliways Café"), "Viby", "46-8-4440554"),
      Marks({{13, 24}}),
      Listed("408", "StarPower BBS", "Sollentuna", "46-8-352849"),
      Listed("408", "StarPower BBS", Cp850("Upplands Väsby"), "46-8-352850"),
      Marks({{38, 16}, {55, 12}}),
  };
}

// Sorted, the pairs follow their new lines: 368, 394, 408.
Lines SortedPairs() {
  const Lines pairs = ChangedPairs();
  return Joined(
      Joined(Lines(pairs.begin() + 3, pairs.begin() + 6), Lines(pairs.begin(), pairs.begin() + 3)),
      Lines(pairs.begin() + 6, pairs.end()));
}

struct EditionWords {
  const char* program;
  const char* pairing;
  const char* summary;
  const char* sort;
  const char* changedTitle;
  const char* compiledBy;
};

const EditionWords kEditions[] = {
    {kEnglishProgram, "CHANGES", "SUMMARY", "SORT",
     "     Systems changed in the net:", "Compiled by ROSTA version 1.00, "},
    {kFrenchProgram, "MODIFS", "BILAN", "TRI",
     "     Systèmes modifiés dans le réseau:", "Compilé par ROSTA version 1.00, "},
};

std::string Summary(const EditionWords& edition) {
  const std::string listed = Grouped(EntriesOf(SampleShapedList()));
  if (edition.program == kEnglishProgram) {
    return "0 new, 0 gone, 3 changed; NODELIST.122 lists " + listed + " systems, NODELIST.115 " +
           listed;
  }
  return Cp850("0 nouveau, 0 disparu, 3 modifiés ; NODELIST.122 compte " + listed +
               " systèmes, NODELIST.115 " + listed);
}

// The report's lines from the changed systems' title on, without the title
// and the blank under it.
Lines ChangedSection(const Lines& report, const std::string& title) {
  const auto found = std::find(report.begin(), report.end(), title);
  if (report.end() - found < 2) {
    ADD_FAILURE() << "no title " << title;
    return {};
  }
  return Lines(found + 2, report.end());
}

TEST(ReportWords, SummarizeAndMarkTheChangesInBothEditionsSortedOrNot) {
  for (const EditionWords& edition : kEditions) {
    for (const bool sorted : {false, true}) {
      SCOPED_TRACE(std::string(edition.program) + (sorted ? ", sorted" : ""));
      TempDir dir;
      WriteEditedSeries();
      Lines args = {"nodelist", "out.txt", edition.pairing, edition.summary};
      if (sorted) {
        args.push_back(edition.sort);
      }
      const ProgramResult result = RunRedirected(edition.program, args);
      ASSERT_EQ(result.exitStatus, 0) << result.output;
      const Lines report = ReadCrLfLines("out.txt");
      ASSERT_GT(report.size(), 4u);
      EXPECT_EQ(report[0], " ");
      EXPECT_EQ(report[1], Summary(edition));
      EXPECT_EQ(report[2], " ");
      EXPECT_TRUE(report[3].starts_with(Cp850(edition.compiledBy))) << report[3];
      EXPECT_EQ(ChangedSection(report, Cp850(edition.changedTitle)),
                Joined(sorted ? SortedPairs() : ChangedPairs(), {" ", "<End of file>"}));
      EXPECT_FALSE(AnyWorkFileLeft());
    }
  }
}

// Without the words the report is the one it always was: no summary, and
// each changed system's lines in the two sections, no marks.
TEST(ReportWords, WithoutTheWordsTheReportHasNeither) {
  TempDir dir;
  WriteEditedSeries();
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.output;
  const Lines pairs = ChangedPairs();
  EXPECT_EQ(ReadCrLfLines("out.txt"),
            (Lines{" ", "Compiled by ROSTA version 1.00, (C) 2026 The ROSTA developers", " ",
                   "     New systems in the net:", " ", pairs[1], pairs[4], pairs[7], " ",
                   "     Systems no longer in the net:", " ", pairs[0], pairs[3], pairs[6], " ",
                   "<End of file>"}));
}

// The UTF-8 report is the default report as iconv turns it, byte for byte,
// and its columns stand at the same characters: after the accented letters
// they no longer stand at the same bytes.
TEST(ReportWords, InUtf8TheReportIsTheDefaultReportAsIconvTurnsIt) {
  const std::filesystem::path iconv = "/usr/bin/iconv";
  ASSERT_TRUE(std::filesystem::exists(iconv)) << "iconv (libc-bin) is needed";
  for (const EditionWords& edition : kEditions) {
    SCOPED_TRACE(edition.program);
    TempDir dir;
    WriteEditedSeries();
    const Lines words = {edition.pairing, edition.summary};
    ASSERT_EQ(RunRedirected(edition.program, Joined({"nodelist", "cp850.txt"}, words)).exitStatus,
              0);
    ASSERT_EQ(
        RunRedirected(edition.program, Joined({"nodelist", "utf8.txt", "UTF8"}, words)).exitStatus,
        0);
    const ProgramResult converted =
        RunRedirected(iconv, {"-f", "CP850", "-t", "UTF-8", "-o", "ICONV.TXT", "cp850.txt"});
    ASSERT_EQ(converted.exitStatus, 0) << converted.output;
    EXPECT_EQ(ReadFileBytes("utf8.txt"), ReadFileBytes("ICONV.TXT"));

    const Lines section = ChangedSection(ReadCrLfLines("utf8.txt"), edition.changedTitle);
    ASSERT_GE(section.size(), 9u);
    const std::string& cafe = section[4];
    const std::string& vasby = section[7];
    EXPECT_EQ(cafe.substr(13, 15), "Milliways Caf\u00e9");
    // By characters, Viby stands at the location's column 38, a byte later.
    EXPECT_EQ(cafe.substr(39, 4), "Viby");
    EXPECT_EQ(Cp850(cafe).substr(38, 4), "Viby");
    EXPECT_EQ(Cp850(vasby).substr(38, 16), Cp850("Upplands Väsby  "));
    EXPECT_EQ(Cp850(vasby).substr(55, 12), "46-8-352850 ");
    EXPECT_EQ(section[8], Marks({{38, 16}, {55, 12}}));
  }
}

// Every character of the code page becomes in the report what iconv makes
// of it, not only the letters of the runs above.
TEST(ReportInUtf8, TurnsEveryCharacterAsIconvDoes) {
  const std::filesystem::path iconv = "/usr/bin/iconv";
  ASSERT_TRUE(std::filesystem::exists(iconv)) << "iconv (libc-bin) is needed";
  TempDir dir;
  std::string every;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    every += static_cast<char>(byte);
  }
  WriteFileBytes("EVERY.TXT", every);
  const ProgramResult converted =
      RunRedirected(iconv, {"-f", "CP850", "-t", "UTF-8", "-o", "ICONV.TXT", "EVERY.TXT"});
  ASSERT_EQ(converted.exitStatus, 0) << converted.output;
  EXPECT_EQ(platform::Utf8FromCp850(every), ReadFileBytes("ICONV.TXT"));
}

struct MixCase {
  const char* what;
  std::string held;  // the report before the run; empty for none
  Lines words;
  bool refused;
  const char* row;
};

TEST(ReportWords, OneEncodingIsNeverAppendedToAReportOfTheOther) {
  const std::string cp850 = Cp850(" \r\nCompilé par ROSTA\r\n");
  const std::string utf8 = " \r\nCompil\u00e9 par ROSTA\r\n";
  const std::string ascii = " \r\nCompiled by ROSTA\r\n";
  const MixCase cases[] = {
      {"UTF-8 to code page 850",
       cp850,
       {"UTF8"},
       true,
       "Report holds code page 850 text, no UTF-8 added to it: OUT.TXT"},
      {"code page 850 to UTF-8",
       utf8,
       {},
       true,
       "Report holds UTF-8 text, no code page 850 added to it: OUT.TXT"},
      {"UTF-8 to UTF-8", utf8, {"UTF8"}, false, ""},
      {"code page 850 to code page 850", cp850, {}, false, ""},
      {"UTF-8 to ASCII", ascii, {"UTF8"}, false, ""},
      {"code page 850 to ASCII", ascii, {}, false, ""},
      {"UTF-8, a new report", "", {"UTF8"}, false, ""},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteEditedSeries();
    if (!c.held.empty()) {
      WriteFileBytes("OUT.TXT", c.held);
    }
    const ProgramResult result =
        RunRedirected(kEnglishProgram, Joined({"nodelist", "out.txt"}, c.words));
    EXPECT_EQ(result.exitStatus, c.refused ? 1 : 0) << result.output;
    // An existing report keeps its name; a new one has the name as typed.
    const std::string report = ReadFileBytes(c.held.empty() ? "out.txt" : "OUT.TXT");
    if (c.refused) {
      EXPECT_NE(result.output.find(std::string(c.row) + "\n"), std::string::npos) << result.output;
      EXPECT_EQ(report, c.held);
      EXPECT_NE(ReadFileBytes("ERROR.WRK").find("   " + std::string(c.row) + "\r\n"),
                std::string::npos);
      // Refused before anything was converted.
      EXPECT_EQ(result.output.find("Processing first file"), std::string::npos);
    } else {
      EXPECT_TRUE(report.starts_with(c.held));
      EXPECT_NE(report.find("<End of file>"), std::string::npos);
      EXPECT_FALSE(FileExists("ERROR.WRK"));
    }
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

// Written anew, a report of the other encoding is replaced, not mixed; the
// French rows say so in French.
TEST(ReportWords, AReportWrittenAnewMayChangeItsEncoding) {
  TempDir dir;
  WriteEditedSeries();
  WriteFileBytes("OUT.TXT", Cp850(" \r\nCompilé\r\n"));
  const ProgramResult refused = RunRedirected(kFrenchProgram, {"nodelist", "out.txt", "UTF8"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.output.find("Le rapport contient du texte en page de code 850, pas d'ajout en "
                                "UTF-8 : OUT.TXT"),
            std::string::npos)
      << refused.output;
  WriteFileBytes("ROSTA.CFG", CrLfLines({"/ABLT", "NOCRC", "NODATE", "OUTPUT=OVERWRITE"}));
  const ProgramResult rewritten = RunRedirected(kFrenchProgram, {"nodelist", "out.txt", "UTF8"});
  EXPECT_EQ(rewritten.exitStatus, 0) << rewritten.output;
  EXPECT_TRUE(ReadFileBytes("OUT.TXT").starts_with(" \r\nCompil\u00e9 par ROSTA"));
}

}  // namespace
}  // namespace rosta::testing
