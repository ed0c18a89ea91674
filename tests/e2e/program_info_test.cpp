// The built programs asked for their usage or version: the text on standard
// output in the edition's language, exit status 0, no file touched and no key
// awaited, redirected and on a terminal. The same words in any other command
// line are refused as they always were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "support/temp_dir.h"

namespace rosta::testing {
namespace {

bool DirectoryIsEmpty() {
  return std::filesystem::is_empty(std::filesystem::current_path());
}

struct InfoCase {
  const char* program;
  const char* argument;
  const char* firstRow;  // UTF-8, as the host shows it
};

const InfoCase kInfoCases[] = {
    {kEnglishProgram, "--help", "Usage: rosta SERIES REPORT [option ...]"},
    {kEnglishProgram, "-h", "Usage: rosta SERIES REPORT [option ...]"},
    {kEnglishProgram, "--version", "rosta 1.00"},
    {kEnglishProgram, "-V", "rosta 1.00"},
    {kFrenchProgram, "--help", "Syntaxe : rosta-fr S\u00c9RIE RAPPORT [option ...]"},
    {kFrenchProgram, "-h", "Syntaxe : rosta-fr S\u00c9RIE RAPPORT [option ...]"},
    {kFrenchProgram, "--version", "rosta-fr 1.00"},
    {kFrenchProgram, "-V", "rosta-fr 1.00"},
};

TEST(ProgramInfo, ALoneWordPrintsTheUsageOrVersionAndExitsWithZero) {
  for (const InfoCase& c : kInfoCases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.argument);
    TempDir dir;
    const ProgramResult result = RunRedirected(c.program, {c.argument});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), c.firstRow) << result.output;
    EXPECT_TRUE(DirectoryIsEmpty());  // no ERROR.WRK, no work file
  }
}

TEST(ProgramInfo, OnAUtf8TerminalTheFrenchUsageIsUtf8AndNoKeyIsAwaited) {
  TempDir dir;
  TerminalSession session(kFrenchProgram, {"--help"});
  EXPECT_EQ(session.Finish(), 0);  // nothing is typed
  EXPECT_NE(session.Output().find("les syst\u00e8mes priv\u00e9s"), std::string::npos)
      << session.Output();
  EXPECT_EQ(session.Output().find('\x1b'), std::string::npos);  // no screen cleared
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST(ProgramInfo, TheWordsInAnyOtherCommandLineAreRefusedAsBefore) {
  const struct {
    std::vector<std::string> args;
    const char* row;
  } cases[] = {
      {{"--help", "out.txt"}, "Input file not found!"},
      {{"-V", ""}, "Illegal command line: -V "},
      {{" --version"}, "Illegal command line: --version"},
      {{"--HELP"}, "Illegal command line: --HELP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    const ProgramResult result = RunRedirected(kEnglishProgram, c.args);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(c.row), std::string::npos) << result.output;
    EXPECT_TRUE(FileExists("ERROR.WRK"));
  }
}

}  // namespace
}  // namespace rosta::testing
