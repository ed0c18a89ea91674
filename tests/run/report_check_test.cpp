#include "run/report_check.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_names.h"

#include "settings_fixture.h"
#include "support/temp_dir.h"

namespace rosta::run {
namespace {

namespace fs = std::filesystem;
using testing::CrLfLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr const char* kHeader = "March 15 1996  14:03:59";

// A report name, and what is made for it besides the run's other files.
struct Case {
  const char* what;
  const char* report;
  std::function<void()> make;
};

// The run's other files in a fresh directory, and a run that names them.
struct RunFiles {
  explicit RunFiles(const Case& c) {
    WriteFileBytes("nodelist.075", ";A new\r\n");
    WriteFileBytes("NODELIST.068", ";A old\r\n");
    WriteFileBytes("ROSTA.CFG", "; none\r\n");
    WriteFileBytes("ERROR.WRK", "");
    WriteFileBytes("TEMP02.WRK", "left by an older run\r\n");
    fs::create_directory("sub");
    c.make();
    model::RunOptions& options = test.run.options;
    test.run.lists.newest.name = "NODELIST.075";
    test.run.lists.previous.name = "NODELIST.068";
    options.configName = "ROSTA.CFG";
    options.outputName = c.report;
  }

  TempDir dir;
  TestRun test{text::EnglishCatalogue()};
};

TEST(CheckReportIsNoOtherFile, RefusesEveryOtherFileOfTheRunUnderAnyNameOrLink) {
  const Case cases[] = {
      {"the newest nodelist, letter case aside", "NODELIST.075", [] {}},
      {"a link to the previous nodelist", "OUT.TXT",
       [] { fs::create_symlink("NODELIST.068", "OUT.TXT"); }},
      {"the configuration file", "rosta.cfg", [] {}},
      {"a hard link to the configuration file", "OUT.TXT",
       [] { fs::create_hard_link("ROSTA.CFG", "OUT.TXT"); }},
      {"a hard link to the error log", "OUT.TXT",
       [] { fs::create_hard_link("ERROR.WRK", "OUT.TXT"); }},
      {"a hard link to a work file left behind", "OUT.TXT",
       [] { fs::create_hard_link("TEMP02.WRK", "OUT.TXT"); }},
      {"a link to a work file not made yet", "OUT.TXT",
       [] { fs::create_symlink("TEMP01.WRK", "OUT.TXT"); }},
      {"a link to the error log from another directory", "SUB/OUT.TXT",
       [] { fs::create_symlink("../ERROR.WRK", "sub/OUT.TXT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFiles files(c);
    EXPECT_EQ(ExpectRunEnd([&] { CheckReportIsNoOtherFile(files.test.run); }).exitStatus,
              kExitRefusedOrFailed);
    EXPECT_EQ(files.test.screen.Rows(),
              (std::vector<std::string>{
                  "Illegal output file name: ", "   *.WRK is used internally by the program!",
                  platform::NameAsShown(c.report) +
                      ": a file this run reads or writes itself, not a report",
                  ""}));
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
              CrLfLines({kHeader, "Illegal output file name: ", "*.WRK used as an output file."}));
  }
}

TEST(CheckReportIsNoOtherFile, TakesAReportOfItsOwnWhereverItsLinksLead) {
  const Case cases[] = {
      {"a new report", "OUT.TXT", [] {}},
      {"an earlier report", "OUT.TXT", [] { WriteFileBytes("OUT.TXT", "older\r\n"); }},
      {"a link to a report elsewhere", "OUT.TXT",
       [] { fs::create_symlink("sub/news.txt", "OUT.TXT"); }},
      {"a report in a missing directory", "NOWHERE/OUT.TXT", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFiles files(c);
    CheckReportIsNoOtherFile(files.test.run);
    EXPECT_EQ(files.test.screen.Rows(), std::vector<std::string>{""});
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), "");
  }
}

}  // namespace
}  // namespace rosta::run
