// The reason a run gives is the true one, in both editions: no directory or
// no room to unpack in, a list made larger than any nodelist by its diffs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/nodediff_maker.h"
#include "support/packers.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;

using Editions = std::vector<std::pair<const char*, std::string>>;

// TMPDIR for the runs of a test, put back afterwards.
class TmpDirForRun {
 public:
  explicit TmpDirForRun(const std::string& path) {
    const char* const old = std::getenv("TMPDIR");
    old_ = old == nullptr ? std::nullopt : std::optional<std::string>(old);
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~TmpDirForRun() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TmpDirForRun(const TmpDirForRun&) = delete;
  TmpDirForRun& operator=(const TmpDirForRun&) = delete;

 private:
  std::optional<std::string> old_;
};

// The small series with its newest list packed by arj, as NODELIST.J75.
void WritePackedSeries() {
  WriteSmallSeries();
  PackInto(kArj, "NODELIST.J75", "NODELIST.075");
}

// Runs each edition, or `program` with the edition's path in the place of
// the word EDITION, and expects its refusal with the text given.
void ExpectRefusals(const std::vector<std::string>& args, const Editions& editions,
                    const std::string& program = {}) {
  for (const auto& [edition, text] : editions) {
    SCOPED_TRACE(edition);
    std::vector<std::string> line = args;
    for (std::string& word : line) {
      word = word == "EDITION" ? edition : word;
    }
    const ProgramResult result = RunRedirected(program.empty() ? edition : program, line);
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_NE(result.output.find(text), std::string::npos) << result.output;
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

TEST(TrueReasons, ATemporaryDirectoryThatIsNotThereIsNamedAsMissing) {
  if (!PackerAvailable(kArj)) {
    return;
  }
  TempDir dir;
  WritePackedSeries();
  const TmpDirForRun tmp("/nonexistent/tmp");
  ExpectRefusals({"NODELIST", "OUT.TXT"},
                 {{kEnglishProgram,
                   "Nodelist or nodediff that cannot be read (/nonexistent/tmp: no such "
                   "directory): NODELIST.J75"},
                  {kFrenchProgram,
                   "Nodelist ou nodediff illisible (/nonexistent/tmp : r\u00e9pertoire "
                   "inexistant) : NODELIST.J75"}});
}

// The unpacking is run on a file system of 16 KiB of its own (a mount
// namespace of the run's, so nothing outside it sees the mount).
TEST(TrueReasons, NoRoomToUnpackIsAFullDiskOfTheTemporaryDirectory) {
  if (!PackerAvailable(kArj)) {
    return;
  }
  TempDir dir;
  WriteSmallSeries();
  std::string list = ReadFileBytes("NODELIST.075");
  list.insert(list.size() - 1, std::string(200000, ';') + "\r\n");
  WriteFileBytes("NODELIST.075", list);
  PackInto(kArj, "NODELIST.J75", "NODELIST.075");
  fs::create_directory("small");
  const std::string small = fs::absolute("small").string();
  const TmpDirForRun tmp(small);
  ExpectRefusals(
      {"-m", "sh", "-c", "mount -t tmpfs -o size=16k tmpfs \"$TMPDIR\" && exec \"$0\" \"$@\"",
       "EDITION", "NODELIST", "OUT.TXT"},
      {{kEnglishProgram, "Nodelist or nodediff that cannot be read (" + small +
                             ": no space left on the disk): NODELIST.J75"},
       {kFrenchProgram, "Nodelist ou nodediff illisible (" + small}},
      "/usr/bin/unshare");
  EXPECT_TRUE(fs::is_empty("small"));
}

// A diff may add lines without end: the list it makes stops at the bound of
// any nodelist, and the run says so, naming the diff.
TEST(TrueReasons, AChainThatMakesAListLargerThanAnyNodelistIsRefusedForThat) {
  TempDir dir;
  const std::string old =
      ListWithCrc(";A Test nodelist -- Day number 122", {"Zone,2,Zone_Two,Town,Zed,1,9600"});
  WriteFileBytes("NODELIST.122", old);
  WriteFileBytes("ROSTA.CFG", "");
  const std::string line = ",1,Node," + std::string(3000, 'x') + ",Sysop,1-1,9600\r\n";
  constexpr std::size_t kLines = 23000;  // 69 MB
  std::string diff =
      CrLfLines({old.substr(0, old.find("\r\n")), "D1", "A1",
                 ";A Test nodelist -- Day number 129 : 00000", "C1", "A" + std::to_string(kLines)});
  diff.reserve(diff.size() + kLines * line.size());
  for (std::size_t i = 0; i < kLines; ++i) {
    diff += line;
  }
  WriteFileBytes("NODEDIFF.129", diff);
  diff.clear();
  diff.shrink_to_fit();
  for (const auto& [program, text] :
       Editions{{kEnglishProgram,
                 "List made larger than any nodelist (64 MB) by the nodediff: "
                 "NODEDIFF.129"},
                {kFrenchProgram,
                 "Liste rendue plus grande que toute nodelist (64 Mo) par la "
                 "nodediff : NODEDIFF.129"}}) {
    SCOPED_TRACE(program);
    const ProgramResult result =
        RunRedirectedOn("2026-05-30 12:00:00", program, {"NODELIST", "OUT.TXT"});
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_NE(result.output.find(text), std::string::npos) << result.output;
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

}  // namespace
}  // namespace rosta::testing
