// A whole run on a real nodelist published under two day numbers, redirected
// and on a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
  EXPECT_NE(ReadFileBytes("REPORT.TXT").find("<End of file>"), std::string::npos);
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
