// Runs ended by a signal at any moment of their unpacking of an ARJ member
// or of their keeping of a list made from a nodediff: SIGTERM and SIGINT
// leave nothing of the run's, and what SIGKILL leaves the next run clears
// away; the next run always succeeds.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/program_runner.h"
#include "support/nodediff_maker.h"
#include "support/packers.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRounds = 30;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGKILL};

// A list of `nodes` entries, stating its CRC, of the day given.
std::string ListOfDay(int day, int nodes) {
  std::vector<std::string> body = {"Zone,2,Zone_Two,Town,Zed,49-1-555,9600"};
  for (int node = 1; node <= nodes; ++node) {
    body.push_back("," + std::to_string(node) + ",Node_" + std::to_string(node) + ",Town,Sysop_" +
                   std::to_string(node) + ",49-2-" + std::to_string(node) + ",9600,XA");
  }
  return ListWithCrc(";A Test nodelist -- Day number " + std::to_string(day), body);
}

// Whatever a run leaves besides the series, its configuration and its
// report: work files, a kept list's work file, its unpack directories.
std::vector<std::string> LeftBehind(const fs::path& tmp) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".WRK") || name.starts_with("TEMPRPT")) {
      left.push_back(name);
    }
  }
  for (const auto& entry : fs::directory_iterator(tmp)) {
    left.push_back(entry.path().string());
  }
  return left;
}

struct Scenario {
  const char* what;
  std::function<void()> prepare;  // before each round
  std::vector<std::string> args;
};

// How long an uninterrupted run takes: the moments of the signals are drawn
// from it.
std::chrono::microseconds WholeRun(const Scenario& scenario) {
  scenario.prepare();
  const auto started = std::chrono::steady_clock::now();
  const ProgramResult result = RunRedirected(kEnglishProgram, scenario.args);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               started);
}

TEST(SignalRounds, ARunEndedAtAnyMomentOfUnpackingOrKeepingLeavesNothingAndTheNextSucceeds) {
  if (!PackerAvailable(kArj)) {
    return;
  }
  TempDir dir;
  fs::create_directory("tmp");
  const fs::path tmp = fs::absolute("tmp");
  setenv("TMPDIR", tmp.c_str(), 1);
  WriteFileBytes("ROSTA.CFG", "");
  const std::string day122 = ListOfDay(122, 4000);
  const std::string day129 = NextIssue(day122, "May 9, 2026", 129);
  const std::string packedList = [&] {
    WriteFileBytes("NODELIST.129", day129);
    PackInto(kArj, "PACKED.ARJ", "NODELIST.129");
    return ReadFileBytes("PACKED.ARJ");
  }();
  fs::remove("PACKED.ARJ");
  const std::string diff = MakeNodediff(day122, day129);
  const Scenario scenarios[] = {
      {"unpacking",
       [&] {
         fs::remove("NODELIST.129");
         fs::remove("NODEDIFF.129");
         WriteFileBytes("NODELIST.122", day122);
         WriteFileBytes("NODELIST.J29", packedList);
       },
       {"NODELIST", "OUT.TXT"}},
      {"keeping",
       [&] {
         fs::remove("NODELIST.129");  // kept by the round before
         fs::remove("NODELIST.J29");
         WriteFileBytes("NODELIST.122", day122);
         WriteFileBytes("NODEDIFF.129", diff);
       },
       {"NODELIST", "OUT.TXT", "KEEP"}},
  };
  std::mt19937 random(26);  // the same moments on every run of the test
  for (const Scenario& scenario : scenarios) {
    const std::chrono::microseconds whole = WholeRun(scenario);
    std::uniform_int_distribution<long> moment(0, whole.count());
    for (int round = 0; round < kRounds; ++round) {
      const int signal = kSignals[round % std::size(kSignals)];
      const std::chrono::microseconds at(moment(random));
      SCOPED_TRACE(std::string(scenario.what) + ", round " + std::to_string(round) + ", signal " +
                   std::to_string(signal) + " at " + std::to_string(at.count()) + " us");
      scenario.prepare();
      {
        RedirectedRun run(kEnglishProgram, scenario.args);
        std::this_thread::sleep_for(at);
        kill(run.Pid(), signal);
        const ProgramResult ended = run.Finish();
        EXPECT_TRUE(ended.exitStatus == 0 || ended.exitStatus == 128 + signal) << ended.output;
      }
      if (signal != SIGKILL) {
        EXPECT_EQ(LeftBehind(tmp), std::vector<std::string>{});
      }
      scenario.prepare();
      const ProgramResult next = RunRedirected(kEnglishProgram, scenario.args);
      EXPECT_EQ(next.exitStatus, 0) << next.output;
      EXPECT_EQ(LeftBehind(tmp), std::vector<std::string>{});
    }
  }
  unsetenv("TMPDIR");
}

// What a run killed outright left in the temporary directory is cleared by
// the next run that reads a packed list; a run of plain lists, which makes
// no unpack directory, leaves the temporary directory unread.
TEST(SignalRounds, AnUnpackDirectoryLeftBehindIsClearedByTheNextRunThatUnpacks) {
  if (!PackerAvailable(kArj)) {
    return;
  }
  TempDir dir;
  fs::create_directories("tmp/rosta-unpack-left01");
  WriteFileBytes("tmp/rosta-unpack-left01/NODELIST.129", "left");
  const fs::path tmp = fs::absolute("tmp");
  setenv("TMPDIR", tmp.c_str(), 1);
  WriteFileBytes("ROSTA.CFG", "");
  const std::string day122 = ListOfDay(122, 10);
  WriteFileBytes("NODELIST.122", day122);
  WriteFileBytes("NODELIST.129", NextIssue(day122, "May 9, 2026", 129));
  const ProgramResult plain = RunRedirected(kEnglishProgram, {"NODELIST", "PLAIN.TXT"});
  EXPECT_EQ(plain.exitStatus, 0) << plain.output;
  EXPECT_TRUE(fs::exists("tmp/rosta-unpack-left01/NODELIST.129"));
  PackInto(kArj, "NODELIST.J29", "NODELIST.129");
  fs::remove("NODELIST.129");
  const ProgramResult packed = RunRedirected(kEnglishProgram, {"NODELIST", "PACKED.TXT"});
  EXPECT_EQ(packed.exitStatus, 0) << packed.output;
  EXPECT_EQ(LeftBehind(tmp), std::vector<std::string>{});
  unsetenv("TMPDIR");
}

// A KEEPLIST.WRK that a run killed outright left, read-only even, is no
// live run's: it is cleared away and the list kept.
TEST(SignalRounds, AKeptListsWorkFileLeftBehindNeverFailsARun) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "");
  const std::string day122 = ListOfDay(122, 10);
  const std::string day129 = NextIssue(day122, "May 9, 2026", 129);
  WriteFileBytes("NODELIST.122", day122);
  WriteFileBytes("NODEDIFF.129", MakeNodediff(day122, day129));
  WriteFileBytes("KEEPLIST.WRK", "half a list");
  fs::permissions("KEEPLIST.WRK", fs::perms::owner_read);
  for (const auto& [program, keep] :
       {std::pair{kEnglishProgram, "KEEP"}, std::pair{kFrenchProgram, "GARDER"}}) {
    SCOPED_TRACE(program);
    fs::remove("NODELIST.129");
    const ProgramResult result = RunRedirected(program, {"NODELIST", "OUT.TXT", keep});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(ReadFileBytes("NODELIST.129"), day129);
    EXPECT_FALSE(FileExists("KEEPLIST.WRK"));
  }
}

}  // namespace
}  // namespace rosta::testing
