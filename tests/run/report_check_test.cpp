/*
 * Checks the refusal of a report name that leads to a file the run itself reads or writes, or to a
 * list or nodediff of its series. Each case gets a RunFiles, which fills a fresh directory, lets
 * the case add its own file or link, and then names the files in the run's options. The refused
 * cases end the run with rows on the screen and an entry in the error log; the accepted ones
 * return and leave both untouched.
 */
#include "run/report_check.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_names.h"

#include "settings_fixture.h"
#include "support/failure_of.h"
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
  // The members are built before this body runs, so the relative names below fall in the new
  // directory. The newest list is written in lower case but named in upper case, which makes every
  // case depend on names matching with letter case aside.
  explicit RunFiles(const Case& c) {
    WriteFileBytes("nodelist.075", ";A new\r\n");
    WriteFileBytes("NODELIST.068", ";A old\r\n");
    WriteFileBytes("ROSTA.CFG", "; none\r\n");
    // The log exists but is empty, so whatever a test finds in it later was written by the check.
    WriteFileBytes("ERROR.WRK", "");
    WriteFileBytes("TEMP02.WRK", "left by an older run\r\n");
    fs::create_directory("sub");
    // The case comes after the common files because a hard link can only be made to a file that
    // already exists.
    c.make();
    model::RunOptions& options = test.run.options;
    options.inputBase = "NODELIST";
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
      {"a hard link to a work file left behind", "OUT.TXT",
       [] { fs::create_hard_link("TEMP02.WRK", "OUT.TXT"); }},
      {"a link to a work file not made yet", "OUT.TXT",
       [] { fs::create_symlink("TEMP01.WRK", "OUT.TXT"); }},
      {"a link to the error log from another directory", "SUB/OUT.TXT",
       [] { fs::create_symlink("../ERROR.WRK", "sub/OUT.TXT"); }},
      // Files of the series and of its nodediffs that the run does not read.
      {"an older list of the series", "nodelist.045",
       [] { WriteFileBytes("NODELIST.045", ";A older\r\n"); }},
      {"a link to an older list", "OUT.TXT",
       [] {
         WriteFileBytes("NODELIST.045", ";A older\r\n");
         fs::create_symlink("NODELIST.045", "OUT.TXT");
       }},
      {"a hard link to a packed list", "OUT.TXT",
       [] {
         // The content is no archive, so the refusal has to come from the name and the link, not
         // from unpacking.
         WriteFileBytes("NODELIST.Z45", "not even an archive");
         fs::create_hard_link("NODELIST.Z45", "OUT.TXT");
       }},
      {"a nodediff of the series", "OUT.TXT",
       [] {
         WriteFileBytes("NODEDIFF.082", ";A diff\r\n");
         fs::create_symlink("NODEDIFF.082", "OUT.TXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFiles files(c);
    EXPECT_EQ(ExpectRunEnd([&] { CheckReportIsNoOtherFile(files.test.run); }).exitStatus,
              kExitRefusedOrFailed);
    // The first two rows are the same for every refusal, even where no *.WRK file is involved; the
    // third gives the reason, with the name as the user sees it. The last is the open, empty row.
    EXPECT_EQ(files.test.screen.Rows(),
              (std::vector<std::string>{
                  "Illegal output file name: ", "   *.WRK is used internally by the program!",
                  platform::NameAsShown(c.report) +
                      ": a file this run reads or writes itself, not a report",
                  ""}));
    // The log words its second line differently from the screen and does not name the file.
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
              CrLfLines({kHeader, "Illegal output file name: ", "*.WRK used as an output file."}));
  }
}

// The log has more than one name then, and is not written through.
TEST(CheckReportIsNoOtherFile, AHardLinkToTheErrorLogIsRefusedAndTheLogIsNotWritten) {
  const Case c{"a hard link to the error log", "OUT.TXT",
               [] { fs::create_hard_link("ERROR.WRK", "OUT.TXT"); }};
  RunFiles files(c);
  // This ends in a failure about the number of links, not in the ordinary end of a refused run.
  // The rows below are complete all the same, so the screen is written before the log is tried.
  const auto failure = testing::FailureOf([&] { CheckReportIsNoOtherFile(files.test.run); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->type, failure_type::kTooManyLinks);
  EXPECT_EQ(files.test.screen.Rows(),
            (std::vector<std::string>{
                "Illegal output file name: ", "   *.WRK is used internally by the program!",
                "OUT.TXT: a file this run reads or writes itself, not a report", ""}));
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"), "");
}

TEST(CheckReportIsNoOtherFile, TakesAReportOfItsOwnWhereverItsLinksLead) {
  // Links as such are allowed, even one whose target does not exist yet. NODELIST.ZIP passes
  // because ZIP is no day, whereas NODELIST.Z45 is refused above; REGION10.045 has a day but
  // another base name.
  const Case cases[] = {
      {"a new report", "OUT.TXT", [] {}},
      {"an earlier report", "OUT.TXT", [] { WriteFileBytes("OUT.TXT", "older\r\n"); }},
      {"a link to a report elsewhere", "OUT.TXT",
       [] { fs::create_symlink("sub/news.txt", "OUT.TXT"); }},
      {"a report in a missing directory", "NOWHERE/OUT.TXT", [] {}},
      {"a file named like the series but of none of its days", "OUT.TXT",
       [] {
         WriteFileBytes("NODELIST.ZIP", "");
         fs::create_symlink("NODELIST.ZIP", "OUT.TXT");
       }},
      {"a list of another series", "OUT.TXT",
       [] {
         WriteFileBytes("REGION10.045", "");
         fs::create_hard_link("REGION10.045", "OUT.TXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFiles files(c);
    CheckReportIsNoOtherFile(files.test.run);
    // A screen nobody has written to consists of one empty row.
    EXPECT_EQ(files.test.screen.Rows(), std::vector<std::string>{""});
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), "");
  }
}

}  // namespace
}  // namespace rosta::run
