// Whole runs on a real nodelist published under two day numbers, redirected
// and on a terminal, and on it and an edited copy with the changed systems
// paired.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/project_files.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

// Copies the real nodelist in as two issues of one series; the number of its
// lines.
std::size_t PrepareRealSeries(const std::filesystem::path& nodelist) {
  std::filesystem::copy_file(nodelist, "NODELIST.115");
  std::filesystem::copy_file(nodelist, "NODELIST.122");
  WriteFileBytes("ROSTA.CFG", CrLfLines({"; defaults"}));
  const std::string bytes = ReadFileBytes(nodelist);
  return CountOf(bytes.substr(0, bytes.find('\x1A')), "\n");
}

using RealNodelist = RealNodelistTest;
using Lines = std::vector<std::string>;

// The real nodelist's entries with one edit each where a line begins with
// the edit's entry: its text replaced, or the line left out when the
// replacement is empty. The added entries come last, in the last net.
std::string EditedNodelist(const std::filesystem::path& nodelist,
                           const std::vector<std::pair<std::string, std::string>>& edits,
                           const Lines& added) {
  std::string bytes = ReadFileBytes(nodelist);
  bytes.resize(std::min(bytes.find('\x1A'), bytes.size()));
  std::string edited;
  for (std::size_t begin = 0; begin < bytes.size();) {
    const std::size_t end = std::min(bytes.find("\r\n", begin), bytes.size());
    std::string line = bytes.substr(begin, end - begin);
    for (const auto& [entry, replacement] : edits) {
      if (line.starts_with(entry)) {
        line = replacement;
      }
    }
    if (!line.empty()) {
      edited += line + "\r\n";
    }
    begin = end + 2;
  }
  return edited + CrLfLines(added) + "\x1A";
}

// The lines of a report section: from the row after its title and the blank
// under it to the next blank; none when the report has no such section.
Lines Section(const Lines& report, const std::string& title) {
  Lines lines;
  auto line = std::find(report.begin(), report.end(), title);
  if (report.end() - line < 2) {
    return lines;
  }
  for (line += 2; line != report.end() && *line != " "; ++line) {
    lines.push_back(*line);
  }
  return lines;
}

// The internet column of a line as /AIB lays it out: its 30 characters
// after the address's 12 and their blank.
std::string InternetColumn(const std::string& line) {
  return line.substr(13, 30);
}

struct ReportSections {
  Lines added;
  Lines gone;
  Lines changed;  // the pairs' lines, without the rows of marks under them
  Lines marks;    // the row under each pair
};

// The changed systems' section: each pair's two lines, then its marks.
std::pair<Lines, Lines> PairsAndMarks(const Lines& section) {
  Lines pairs;
  Lines marks;
  for (std::size_t line = 0; line < section.size(); ++line) {
    (line % 3 == 2 ? marks : pairs).push_back(section[line]);
  }
  return {pairs, marks};
}

ReportSections RunOnTheEditedSeries(const std::vector<std::string>& args) {
  const ProgramResult result = RunRedirected(kEnglishProgram, args);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const Lines report = ReadCrLfLines("out.txt");
  auto [pairs, marks] = PairsAndMarks(Section(report, "     Systems changed in the net:"));
  return {Section(report, "     New systems in the net:"),
          Section(report, "     Systems no longer in the net:"), pairs, marks};
}

TEST_F(RealNodelist, PairsTheEditedEntriesAndShowsTheirInternetAddresses) {
  TempDir dir;
  std::filesystem::copy_file(Nodelist(), "NODELIST.115");
  const std::string fidonews = ",2,Fidonews_Editor,Sweden,";
  const std::string murphys = "Pvt,499,murphys.se,Uppsala,";
  const std::string remoteAccess = ",120,RemoteAccess_Help_USA,Central_NC_USA,";
  const std::string tail = "Op,-Unpublished-,300,CM";
  WriteFileBytes("NODELIST.122",
                 EditedNodelist(Nodelist(),
                                {{fidonews,
                                  ",2,Fidonews_Desk,Sweden,B_F,-Unpublished-,300,"
                                  "INA:felten.yi.org,IBN"},
                                 {murphys, "Pvt,499,murphys.se,Upsala," + tail + ",ITN,IBN:24554"},
                                 {remoteAccess, ",120,RA_Help,NC," + tail + ",IBN:wpusa.dynip.com"},
                                 {",401,Techware_BBS,", ""},
                                 {",501,iNK_tWO,", ""}},
                                {",9998,Added_BBS,Town," + tail + ",ITN:telnet.example.org:2323",
                                 ",9999,added.example.org,Town," + tail + ",IBN:24555"}));
  // The edited list no longer has the CRC its first line names.
  WriteFileBytes("ROSTA.CFG", CrLfLines({"/AIB", "OUTPUT=OVERWRITE", "NOCRC"}));
  const ReportSections unpaired = RunOnTheEditedSeries({"nodelist", "out.txt"});
  const auto [added, gone, changed, marks] =
      RunOnTheEditedSeries({"nodelist", "out.txt", "CHANGES"});
  EXPECT_TRUE(unpaired.changed.empty());
  ASSERT_EQ(added.size(), 2u);
  ASSERT_EQ(gone.size(), 2u);
  ASSERT_EQ(changed.size(), 6u);
  // Each pair is a line of either section of the run that pairs nothing.
  EXPECT_EQ(unpaired.added.size(), added.size() + changed.size() / 2);
  EXPECT_EQ(unpaired.gone.size(), gone.size() + changed.size() / 2);
  const auto internet = [](const Lines& lines) {
    Lines columns;
    for (const std::string& line : lines) {
      columns.push_back(InternetColumn(line));
    }
    return columns;
  };
  const auto padded = [](std::string text) {
    text.resize(30, ' ');
    return text;
  };
  EXPECT_EQ(internet(added),
            (Lines{padded("telnet.example.org:2323"), padded("added.example.org:24555")}));
  EXPECT_EQ(internet(gone), (Lines{padded("techware.dynip.com"), padded("bbs.inktwo.com")}));
  EXPECT_EQ(internet(changed), (Lines{padded("felten.yi.org"), padded("felten.yi.org"),
                                      padded("murphys.se:200"), padded("murphys.se:24554"),
                                      padded("wpusa.dynip.com"), padded("wpusa.dynip.com")}));
  for (std::size_t pair = 0; pair < changed.size(); pair += 2) {
    EXPECT_EQ(changed[pair].substr(0, 13), changed[pair + 1].substr(0, 13)) << changed[pair];
    EXPECT_NE(changed[pair], changed[pair + 1]);
  }
  // The new names are marked over the name's 24 columns, the port over the
  // internet address's 30.
  const std::string nameMarked = std::string(44, ' ') + std::string(24, '^');
  EXPECT_EQ(marks, (Lines{nameMarked, std::string(13, ' ') + std::string(30, '^'), nameMarked}));
  EXPECT_FALSE(AnyWorkFileLeft());
}

TEST_F(RealNodelist, RedirectedRunWritesEachRowOnce) {
  TempDir dir;
  const std::size_t lines = PrepareRealSeries(Nodelist());
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "report.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(result.output.find('\r'), std::string::npos);
  EXPECT_EQ(CountOf(result.output, "Processing line"), 2u);
  EXPECT_EQ(CountOf(result.output, "Processing line " + std::to_string(lines) + "   \n"), 2u)
      << result.output;
  EXPECT_NE(result.output.find("Processing time:  "), std::string::npos);
  EXPECT_NE(ReadFileBytes("report.txt").find("<End of file>"), std::string::npos);
  EXPECT_FALSE(AnyWorkFileLeft());
  EXPECT_FALSE(FileExists("ERROR.WRK"));
}

TEST_F(RealNodelist, OnATerminalTheProgressRowIsRedrawnInPlace) {
  TempDir dir;
  const std::size_t lines = PrepareRealSeries(Nodelist());
  TerminalSession session(kEnglishProgram, {"nodelist", "report.txt"});
  EXPECT_EQ(session.Finish(), 0);
  const std::string& output = session.Output();
  const std::string lastRow = "Processing line " + std::to_string(lines) + "   ";
  EXPECT_EQ(CountOf(output, lastRow), 2u);
  // The first file's rows: its title and one progress row, drawn over from
  // column 1 however often, and ended once; the console does not scroll.
  const std::size_t first = output.find("Processing first file:");
  const std::size_t second = output.find("Processing second file:");
  ASSERT_LT(first, second);
  const std::string firstFileRows = output.substr(first, second - first);
  EXPECT_EQ(CountOf(firstFileRows, "\n"), 2u) << firstFileRows;
  EXPECT_EQ(CountOf(firstFileRows, "Processing line"), CountOf(firstFileRows, "\rProcessing line"));
  EXPECT_NE(firstFileRows.find(lastRow + "\x1b[K"), std::string::npos) << firstFileRows;
  EXPECT_NE(output.find("Processing time:  "), std::string::npos);
  EXPECT_FALSE(AnyWorkFileLeft());
}

}  // namespace
}  // namespace rosta::testing
