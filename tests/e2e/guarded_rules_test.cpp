// Rules of the choice, the keeping, the status and the report that each
// hold by one test or condition of the code: each case here fails when its
// rule is taken out.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/nodediff_maker.h"
#include "support/packers.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A list of day `day`, stating its CRC, whose nodes are those given.
std::string ListOfDay(int day, const Lines& nodes) {
  Lines body = {"Zone,2,Zone_Two,Town,Zed,49-1-555,9600", "Host,100,Host_Net,Town,Hal,1,9600"};
  body.insert(body.end(), nodes.begin(), nodes.end());
  return ListWithCrc(";A Test nodelist -- Day number " + std::to_string(day), body);
}

const std::string kDay115 = ListOfDay(115, {",1,One,Town,Ann,2,9600"});
const std::string kDay122 = ListOfDay(122, {",1,One,Town,Ann,2,9600", ",3,Three,Town,Cy,4,9600"});
const std::string kDay129 = ListOfDay(129, {",1,One,Town,Ann,2,9600", ",2,Two,Town,Bob,3,9600"});

// Runs the English program on the files given in a directory of its own;
// its report and what it showed.
struct RunIn {
  ProgramResult result;
  std::string report;
};

// On 30 May 2026, day 150: a packed list of day 22 can only be day 122.
constexpr const char* kMay30 = "2026-05-30 12:00:00";

RunIn RunOn(const std::vector<std::pair<std::string, std::string>>& files,
            const Lines& args = {"NODELIST", "REPORT.TXT", "NODATE"}) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "");
  for (const auto& [name, bytes] : files) {
    WriteFileBytes(name, bytes);
  }
  RunIn run{RunRedirectedOn(kMay30, kEnglishProgram, args), {}};
  if (FileExists("REPORT.TXT")) {
    run.report = ReadFileBytes("REPORT.TXT");
  }
  EXPECT_FALSE(AnyWorkFileLeft());
  return run;
}

bool Shows(const RunIn& run, const std::string& text) {
  return run.result.output.find(text) != std::string::npos;
}

// A diff whose first lines cannot be read (here: it may not be read) stands
// for no day: it is not passed over as if it were not there, it refuses the
// run. The run is made as a user that permissions bind (root is not), on a
// clock of its own (libfaketime's, shared by the processes of one user).
TEST(GuardedRules, ADiffWhoseFirstLinesCannotBeReadIsRefusedNotPassedOver) {
  TempDir dir;
  fs::permissions(".", fs::perms::all);
  WriteFileBytes("ROSTA.CFG", "");
  WriteFileBytes("NODELIST.115", kDay115);
  WriteFileBytes("NODELIST.122", kDay122);
  WriteFileBytes("NODEDIFF.129", MakeNodediff(kDay122, kDay129));
  fs::permissions("NODEDIFF.129", fs::perms::none);
  // As nobody when root, the clock's library loaded by the program alone.
  const std::string asUser =
      "if [ \"$(id -u)\" = 0 ]; then p=$LD_PRELOAD; exec env -u LD_PRELOAD -u "
      "FAKETIME_SHARED setpriv --reuid=65534 --regid=65534 --clear-groups env "
      "\"LD_PRELOAD=$p\" \"$0\" \"$@\"; else exec \"$0\" \"$@\"; fi";
  const ProgramResult result =
      RunRedirected("/bin/sh", {"-c", asUser, kEnglishProgram, "NODELIST", "REPORT.TXT"});
  EXPECT_EQ(result.exitStatus, 1) << result.output;
  EXPECT_NE(result.output.find(
                "Nodelist or nodediff that cannot be read (Permission denied): NODEDIFF.129"),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(FileExists("REPORT.TXT"));
}

// A diff that makes a list of its base's own day takes the series no
// further: the pair is the base and the list before it.
TEST(GuardedRules, ADiffThatMakesItsBasesOwnDayIsNotChained) {
  const std::string again = ListOfDay(
      129, {",1,One,Town,Ann,2,9600", ",2,Two,Town,Bob,3,9600", ",4,Four,Town,Di,5,9600"});
  const RunIn plain = RunOn({{"NODELIST.122", kDay122}, {"NODELIST.129", kDay129}});
  ASSERT_EQ(plain.result.exitStatus, 0) << plain.result.output;
  const RunIn run = RunOn({{"NODELIST.122", kDay122},
                           {"NODELIST.129", kDay129},
                           {"NODEDIFF.136", MakeNodediff(kDay129, again)}});
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  EXPECT_EQ(run.report, plain.report);
  EXPECT_FALSE(Shows(run, "NODEDIFF.136)")) << run.result.output;
}

// A file that cannot be read, older than the newest, neither refuses the
// run nor is one of the pair: the pair is the newest and the list before it.
TEST(GuardedRules, ADamagedFileIsNeverOneOfThePair) {
  if (!PackerAvailable(kZip)) {
    return;
  }
  const RunIn plain = RunOn({{"NODELIST.115", kDay115}, {"NODELIST.129", kDay129}});
  ASSERT_EQ(plain.result.exitStatus, 0) << plain.result.output;
  const RunIn run = RunOn({{"NODELIST.115", kDay115},
                           {"NODELIST.Z22", "PK\x03\x04 cut short"},
                           {"NODELIST.129", kDay129}});
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  EXPECT_EQ(run.report, plain.report);
}

// NOCRC leaves the check of the lists compared out, never the check of the
// list kept: a list made that does not match its CRC is not kept.
TEST(GuardedRules, WithNoCrcAListMadeOfAWrongCrcIsStillNotKept) {
  std::string wrong = kDay129;
  const std::size_t crc = wrong.find(" : ") + 3;
  wrong[crc] = wrong[crc] == '1' ? '2' : '1';
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", CrLfLines({"NOCRC"}));
  WriteFileBytes("NODELIST.122", kDay122);
  WriteFileBytes("NODEDIFF.129", MakeNodediff(kDay122, wrong));
  const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "REPORT.TXT", "KEEP"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_NE(result.output.find("Newest list made not kept (name taken or CRC wrong): NODELIST.129"),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(FileExists("NODELIST.129"));
  EXPECT_FALSE(FileExists("KEEPLIST.WRK"));
}

// A list kept stays when a later step fails the run: it is whole and
// checked, and the settings screen said it would be kept.
TEST(GuardedRules, AListKeptStaysWhenALaterStepFailsTheRun) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "");
  WriteFileBytes("NODELIST.122", kDay122);
  WriteFileBytes("NODEDIFF.129", MakeNodediff(kDay122, kDay129));
  const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "/dev/full", "KEEP"});
  EXPECT_EQ(result.exitStatus, 1) << result.output;
  EXPECT_NE(result.output.find("Newest list made kept as: NODELIST.129"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("Type 61 error"), std::string::npos) << result.output;
  EXPECT_EQ(ReadFileBytes("NODELIST.129"), kDay129);
  EXPECT_FALSE(FileExists("KEEPLIST.WRK"));
  EXPECT_FALSE(AnyWorkFileLeft());
}

// Under STATUS a week whose only news is a changed system shows a change.
TEST(GuardedRules, AWeekOfOnlyChangedSystemsIsAChangeUnderStatus) {
  const std::string renamed =
      ListOfDay(129, {",1,One,Town,Ann,2,9600", ",3,Three_Renamed,Town,Cy,4,9600"});
  const RunIn run = RunOn({{"NODELIST.122", kDay122}, {"NODELIST.129", renamed}},
                          {"NODELIST", "REPORT.TXT", "NODATE", "CHANGES", "STATUS"});
  EXPECT_EQ(run.result.exitStatus, 1) << run.result.output;
  EXPECT_NE(run.report.find("Three Renamed"), std::string::npos) << run.report;
}

// A FIFO as the report, with a reader slower than the run: the run waits for
// it to read on, rather than failing on a pipe that is full.
TEST(GuardedRules, AReportOnAFifoWithASlowReaderIsWrittenWhole) {
  TempDir dir;
  WriteChangedSeries(0, 3000);  // a report of more than a pipe holds
  ASSERT_EQ(mkfifo("OUT.TXT", 0600), 0);
  const int reader = open("OUT.TXT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  RedirectedRun run(kEnglishProgram, {"nodelist", "OUT.TXT", "nodate"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the pipe fills
  std::string report;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd watched{reader, POLLIN, 0};
    poll(&watched, 1, 100);
    char block[4096];
    const ssize_t n = read(reader, block, sizeof block);
    if (n > 0) {
      report.append(block, static_cast<std::size_t>(n));
    } else if (n == 0 && report.ends_with("<End of file>\r\n")) {
      break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
  }
  close(reader);
  const ProgramResult result = run.Finish();
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_GT(report.size(), std::size_t{65536});
}

// Every changed system's pair has the row that marks what changed, over
// more pairs than a block of the pairing holds.
TEST(GuardedRules, EveryPairHasItsMarksRowOverMoreThanABlock) {
  constexpr int kSystems = 3500;
  Lines before;
  Lines after;
  for (int node = 1; node <= kSystems; ++node) {
    before.push_back("," + std::to_string(node) + ",Old_" + std::to_string(node) +
                     ",Town,S,1,9600");
    after.push_back("," + std::to_string(node) + ",New_" + std::to_string(node) + ",Town,S,1,9600");
  }
  const RunIn run =
      RunOn({{"NODELIST.122", ListOfDay(122, before)}, {"NODELIST.129", ListOfDay(129, after)}},
            {"NODELIST", "REPORT.TXT", "NODATE", "CHANGES"});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.output;
  const Lines rows = ListLines(run.report);
  const auto marks = std::count_if(rows.begin(), rows.end(), [](const std::string& row) {
    return row.find('^') != std::string::npos;
  });
  EXPECT_EQ(marks, kSystems);
}

}  // namespace
}  // namespace rosta::testing
