// Runs on a shared machine: two or ten at once in one directory, links left
// where the run's own files are made, a report that is another file of the
// run, and runs that fail or are killed while they write the report.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "platform/directory_lock.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVictim = "victim.txt";
constexpr const char* kVictimText = "# a start-up file of someone's\n";

// Each run has a column order of its own and its own report, so that a run
// that worked on another's files shows it in its report.
constexpr const char* kColumnOrders[] = {"/A",      "/AB", "/ABL", "/ABLO", "/ABLOT",
                                         "/ABLOTV", "/BA", "/LA",  "/OA",   "/TA"};

std::string ReportOfRun(std::size_t run) {
  return "R" + std::to_string(run) + ".TXT";
}

std::vector<std::string> CommandLineOfRun(std::size_t run) {
  return {"nodelist", ReportOfRun(run), "nodate", kColumnOrders[run]};
}

TEST(OneRunAtATime, RunsStartedTogetherInOneDirectoryEachWriteTheirOwnReport) {
  constexpr int kRounds = 5;
  TempDir dir;
  WriteChangedSeries(3000, 1000);
  std::vector<std::string> alone;
  for (std::size_t run = 0; run < std::size(kColumnOrders); ++run) {
    ASSERT_EQ(RunRedirected(kEnglishProgram, CommandLineOfRun(run)).exitStatus, 0);
    alone.push_back(ReadFileBytes(ReportOfRun(run)));
    fs::remove(ReportOfRun(run));
  }
  for (const std::size_t together : {2u, 10u}) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::to_string(together) + " together, round " + std::to_string(round));
      std::vector<std::vector<std::string>> lines;
      for (std::size_t run = 0; run < together; ++run) {
        lines.push_back(CommandLineOfRun(run));
      }
      const std::vector<ProgramResult> results = RunTogether(kEnglishProgram, lines);
      for (std::size_t run = 0; run < together; ++run) {
        EXPECT_EQ(results[run].exitStatus, 0) << results[run].output;
        EXPECT_EQ(ReadFileBytes(ReportOfRun(run)), alone[run]) << "report of run " << run;
        fs::remove(ReportOfRun(run));
      }
      EXPECT_FALSE(AnyWorkFileLeft());
      EXPECT_FALSE(FileExists("ERROR.WRK")) << ReadFileBytes("ERROR.WRK");
    }
  }
}

// Runs in directories of their own, making one new report at the same
// moment, take turns as they do to append: every section is there, whole.
TEST(OneRunAtATime, RunsInOtherDirectoriesMakingOneNewReportEachKeepTheirSection) {
  constexpr int kRounds = 3;
  TempDir dir;
  const fs::path shared = fs::absolute("NEW.TXT");
  for (std::size_t run = 0; run < std::size(kColumnOrders); ++run) {
    const fs::path own = "run" + std::to_string(run);
    fs::create_directory(own);
    fs::current_path(own);
    WriteChangedSeries(300, 100);
    fs::current_path("..");
  }
  for (const std::size_t together : {2u, 4u, 10u}) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::to_string(together) + " together, round " + std::to_string(round));
      fs::remove(shared);
      StartGate gate;
      std::vector<std::unique_ptr<RedirectedRun>> runs;
      for (std::size_t run = 0; run < together; ++run) {
        fs::current_path("run" + std::to_string(run));
        runs.push_back(std::make_unique<RedirectedRun>(
            kEnglishProgram,
            std::vector<std::string>{"nodelist", shared.string(), "nodate", kColumnOrders[run]},
            "C.UTF-8", &gate));
        fs::current_path("..");
      }
      gate.Open();
      for (const auto& run : runs) {
        const ProgramResult result = run->Finish();
        EXPECT_EQ(result.exitStatus, 0) << result.output;
      }
      const std::string report = ReadFileBytes(shared);
      std::size_t sections = 0;
      for (std::size_t at = report.find("<End of file>"); at != std::string::npos;
           at = report.find("<End of file>", at + 1)) {
        ++sections;
      }
      EXPECT_EQ(sections, together);
    }
  }
}

TEST(OneRunAtATime, ARunThatFindsTheDirectoryTakenSaysSoWaitsAndThenRuns) {
  struct Case {
    const char* program;
    const char* waitingRow;  // as the console shows it on a UTF-8 locale
    const char* firstFileRow;
  };
  const Case cases[] = {
      {kEnglishProgram, "Waiting for the other run in this directory to end...",
       "Processing first file:"},
      {kFrenchProgram, "Attente de la fin de l'autre ex\u00e9cution dans ce r\u00e9pertoire...",
       "Traitement du premier fichier:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    WriteSmallSeries();
    WriteFileBytes("TEMP01.WRK", "left by the other run\r\n");
    auto other = std::make_unique<platform::DirectoryLock>(".");
    ASSERT_TRUE(other->TryTake());
    RedirectedRun run(c.program, {"nodelist", "out.txt"});
    ASSERT_TRUE(run.ReadUntil(std::string(c.waitingRow) + "\n"));
    EXPECT_EQ(ReadFileBytes("TEMP01.WRK"), "left by the other run\r\n")
        << "the cleaning waits for the lock";
    EXPECT_FALSE(FileExists("out.txt"));
    other.reset();
    const ProgramResult result = run.Finish();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, c.waitingRow), 1u);
    EXPECT_LT(result.output.find(c.waitingRow), result.output.find(c.firstFileRow));
    EXPECT_NE(ReadFileBytes("out.txt").find(kNewSystem), std::string::npos);
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

TEST(OwnFiles, ALinkWhereAWorkFileIsMadeIsRemovedAndWhatItLeadsToIsLeftAlone) {
  for (const char* workFile : {"TEMP01.WRK", "TEMP04.WRK", "TEMP05.WRK", "temp02.wrk"}) {
    for (const bool victimExists : {false, true}) {
      SCOPED_TRACE(std::string(workFile) + (victimExists ? " to a file" : ", dangling"));
      TempDir dir;
      WriteSmallSeries();
      if (victimExists) {
        WriteFileBytes(kVictim, kVictimText);
      }
      fs::create_symlink(kVictim, workFile);
      const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt", "sort"});
      EXPECT_EQ(result.exitStatus, 0) << result.output;
      EXPECT_NE(ReadFileBytes("out.txt").find(kNewSystem), std::string::npos);
      EXPECT_EQ(fs::exists(kVictim), victimExists);
      EXPECT_EQ(ReadFileBytes(kVictim), victimExists ? kVictimText : "");
      EXPECT_FALSE(AnyWorkFileLeft());
    }
  }
}

TEST(OwnFiles, ALinkWhereTheLogIsFailsItsOpeningOnTheConsoleAndIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* config;
    std::vector<std::string> rows;  // the last rows, in this order
  };
  const Case cases[] = {
      {"a refused command line",
       {"nodelist"},
       "",
       {"Illegal command line: nodelist", "rosta: Illegal command line: nodelist",
        "Type 81 error found at location 20001 "}},
      {"a faulty configuration line",
       {"nodelist", "out.txt"},
       "touch /tmp/injected\r\n",
       {"    touch /tmp/injected", "ROSTA.CFG, line 1: not a setting",
        "rosta: ROSTA.CFG, line 1: not a setting", "Type 81 error found at location 20100 "}},
      {"a failure",
       {"nodelist", "out.txt", "cfg=NOWHERE/ROSTA.CFG"},
       "",
       {"Configuration file not found!", "NOWHERE/ROSTA.CFG: no such directory",
        "rosta: NOWHERE/ROSTA.CFG: no such directory", "Type 81 error found at location 20100 "}},
  };
  for (const Case& c : cases) {
    for (const bool victimExists : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (victimExists ? ", link to a file" : ", dangling link"));
      TempDir dir;
      WriteSmallSeries();
      WriteFileBytes("ROSTA.CFG", c.config);
      if (victimExists) {
        WriteFileBytes(kVictim, kVictimText);
      }
      fs::create_symlink(kVictim, "ERROR.WRK");
      const ProgramResult result = RunRedirected(kEnglishProgram, c.args);
      EXPECT_EQ(result.exitStatus, 1);
      std::string rows;
      for (const std::string& row : c.rows) {
        rows += row + "\n";
      }
      EXPECT_NE(result.output.find(rows), std::string::npos) << result.output;
      EXPECT_EQ(fs::exists(kVictim), victimExists);
      EXPECT_EQ(ReadFileBytes(kVictim), victimExists ? kVictimText : "");
    }
  }
}

// A hard link is a second name like a symbolic one: the log that has one is
// refused and what it shares its bytes with is left alone.
TEST(OwnFiles, ALogWithASecondNameIsNeverWrittenThrough) {
  TempDir dir;
  WriteSmallSeries();
  fs::create_directory("elsewhere");
  WriteFileBytes("elsewhere/victim.txt", kVictimText);
  fs::create_hard_link("elsewhere/victim.txt", "ERROR.WRK");
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("Type 81 error found at location 20001 \n"), std::string::npos)
      << result.output;
  EXPECT_EQ(ReadFileBytes("elsewhere/victim.txt"), kVictimText);
}

// Nothing reads a FIFO named as the report or the log: the run neither
// waits in its opening nor writes to it, and ends refused for that, in
// both editions: a report that nobody reads, a log that is no file.
TEST(OwnFiles, AFifoAsTheReportOrTheLogEndsTheRunAtOnce) {
  const struct {
    const char* what;
    const char* program;
    const char* fifo;
    std::vector<std::string> args;
    const char* row;
    const char* reason;
  } cases[] = {
      {"the report",
       kEnglishProgram,
       "OUT.TXT",
       {"nodelist", "out.txt"},
       "Type 88 error found at location 7500 \n",
       "OUT.TXT: no program reads the pipe"},
      {"the report, French",
       kFrenchProgram,
       "OUT.TXT",
       {"nodelist", "out.txt"},
       "Erreur de type 88 trouv\u00e9e \u00e0 la r\u00e9f\u00e9rence 7500 \n",
       "OUT.TXT : aucun programme ne lit le tube"},
      {"the log",
       kEnglishProgram,
       "ERROR.WRK",
       {"nodelist"},
       "Type 90 error found at location 20001 \n",
       "ERROR.WRK: not a regular file"},
      {"the log, French",
       kFrenchProgram,
       "ERROR.WRK",
       {"nodelist"},
       "Erreur de type 90 trouv\u00e9e \u00e0 la r\u00e9f\u00e9rence 20001 \n",
       "ERROR.WRK : pas un fichier ordinaire"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSmallSeries();
    ASSERT_EQ(mkfifo(c.fifo, 0600), 0);
    const ProgramResult result = RunRedirected(c.program, c.args);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(c.row), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

TEST(ReportName, AReportThatIsAnotherFileOfTheRunIsRefused) {
  struct Case {
    const char* what;
    const char* report;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a link to a work file", "out.txt", [] { fs::create_symlink("TEMP01.WRK", "OUT.TXT"); }},
      {"the configuration file", "rosta.cfg", [] {}},
      {"the newest nodelist", "nodelist.075", [] {}},
      // Files of the series the run does not read are no reports either.
      {"a link to an older list of the series", "out.txt",
       [] {
         WriteFileBytes("NODELIST.045", ";A an older list\r\n");
         fs::create_symlink("NODELIST.045", "OUT.TXT");
       }},
      {"a hard link to a nodediff of the series", "out.txt",
       [] {
         WriteFileBytes("NODEDIFF.082", ";A a later diff\r\n");
         fs::create_hard_link("NODEDIFF.082", "OUT.TXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSmallSeries();
    c.make();
    const std::string config = ReadFileBytes("ROSTA.CFG");
    const std::string newest = ReadFileBytes("NODELIST.075");
    const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", c.report});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(
                  "Illegal output file name: \n   *.WRK is used internally by the program!\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(ReadFileBytes("ERROR.WRK")
                  .find("Illegal output file name: \r\n*.WRK used as an "
                        "output file.\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes("ROSTA.CFG"), config);
    EXPECT_EQ(ReadFileBytes("NODELIST.075"), newest);
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

// An older report, and the settings to append to it or write it anew.
struct ReportCase {
  const char* what;
  bool overwrite;
  bool existed;
};

const ReportCase kReportCases[] = {
    {"appending", false, true},
    {"overwriting", true, true},
    {"appending to a new report", false, false},
    {"overwriting a new report", true, false},
};

// The files left besides the nodelists, the configuration and the report.
std::vector<std::string> OtherFilesLeft() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("NODELIST.") && name != "ROSTA.CFG" && name != "OUT.TXT") {
      names.push_back(name);
    }
  }
  return names;
}

// Each section has 200 lines of about 60 bytes: a file may take 16 000 bytes,
// more than a work file and an older report of 8 000 bytes, less than a new
// report.
TEST(FailedRun, AFullDiskLeavesTheReportAsItWasAndNoWorkFile) {
  const std::string older = CrLfLines({" ", std::string(8000, '='), "<End of file>"});
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteChangedSeries(0, 200);
    WriteFileBytes("ROSTA.CFG", c.overwrite ? "OUTPUT=OVERWRITE\r\n" : "");
    if (c.existed) {
      WriteFileBytes("OUT.TXT", older);
    }
    ProgramResult result{};
    {
      const FileSizeLimit fullDisk(16000);
      result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
    }
    // Appended, the disk fills in the first section; written anew, in the second.
    const std::string failureLine = std::string("Type 61 error found at location ") +
                                    (c.existed && !c.overwrite ? "7550 " : "7630 ");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(failureLine + "\n"), std::string::npos) << result.output;
    EXPECT_EQ(FileExists("OUT.TXT"), c.existed);
    EXPECT_EQ(ReadFileBytes("OUT.TXT"), c.existed ? older : "");
    EXPECT_EQ(OtherFilesLeft(), std::vector<std::string>{"ERROR.WRK"});
    EXPECT_NE(ReadFileBytes("ERROR.WRK").find(failureLine + "\r\n"), std::string::npos);
  }
}

// Kills the run once the file it writes its report to has grown past a size;
// false when the run ended first.
bool KillWhileWriting(RedirectedRun& run, const std::string& written, off_t size, int signal) {
  const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
  for (;;) {
    struct stat info {};
    if (stat(written.c_str(), &info) == 0 && info.st_size > size) {
      return kill(run.Pid(), signal) == 0;
    }
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(run.Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == run.Pid()) {
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
  }
}

// SIGTERM is caught: the report is as it was and no work file is left.
// SIGKILL is not: a report written anew is as it was, one appended to keeps
// what it was and what was appended before the kill; the work files and the
// new report's file are left, and the next run's cleaning removes them.
TEST(FailedRun, ASignalWhileTheReportIsWrittenLeavesItAsFarAsTheSystemAllows) {
  constexpr int kAttempts = 20;
  const std::string older = CrLfLines({" ", "an older report", "<End of file>"});
  TempDir dir;
  WriteChangedSeries(0, 20000);
  for (const int signal : {SIGTERM, SIGKILL}) {
    for (const ReportCase& c : kReportCases) {
      if (!c.existed) {
        continue;
      }
      SCOPED_TRACE(std::string(c.what) + (signal == SIGTERM ? ", SIGTERM" : ", SIGKILL"));
      WriteFileBytes("ROSTA.CFG", c.overwrite ? "OUTPUT=OVERWRITE\r\n" : "");
      bool caught = false;
      for (int attempt = 0; attempt < kAttempts && !caught; ++attempt) {
        WriteFileBytes("OUT.TXT", older);
        RedirectedRun run(kEnglishProgram, {"nodelist", "out.txt"});
        const std::string written =
            c.overwrite ? "TEMPRPT" + std::to_string(run.Pid()) + ".WRK" : "OUT.TXT";
        const bool killed = KillWhileWriting(
            run, written, c.overwrite ? 0 : static_cast<off_t>(older.size()), signal);
        const ProgramResult result = run.Finish();
        const std::string report = ReadFileBytes("OUT.TXT");
        // A whole new report means the signal came once it was closed: the
        // run may end then, but it did not meet the report being written.
        const bool wroteWholeReport = report != older && report.ends_with("<End of file>\r\n");
        if (!killed || result.exitStatus == 0 || wroteWholeReport) {
          continue;  // the run was done with its report before the signal came
        }
        caught = true;
        EXPECT_EQ(result.exitStatus, 128 + signal);
        if (signal == SIGTERM || c.overwrite) {
          EXPECT_EQ(report, older);
        } else {
          EXPECT_TRUE(report.starts_with(older));
        }
        if (signal == SIGTERM) {
          EXPECT_EQ(OtherFilesLeft(), std::vector<std::string>{});
        }
        ASSERT_EQ(RunRedirected(kEnglishProgram, {"nodelist", "out.txt"}).exitStatus, 0);
        EXPECT_EQ(OtherFilesLeft(), std::vector<std::string>{});
      }
      EXPECT_TRUE(caught) << "no attempt met the run while it wrote its report";
    }
  }
}

}  // namespace
}  // namespace rosta::testing
