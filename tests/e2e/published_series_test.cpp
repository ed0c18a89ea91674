// Whole runs on a series as networks publish it: a list, difference files of
// its own stem or of a stem of their own, packed or not, in lower case, and
// whatever else lies in the directory. The lists made are checked against
// Debian's own nodediff applier.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/program_runner.h"
#include "support/nodediff_maker.h"
#include "support/packers.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;

// Debian's nlpatch (package ifcico), as .ci/run unpacks it into the build
// without installing it, or else where the package installs it.
std::string Nlpatch() {
  const fs::path unpacked = fs::path(ROSTA_PEERS_DIR) / "ifcico/usr/lib/ifmail/nlpatch";
  return fs::exists(unpacked) ? unpacked.string() : "/usr/lib/ifmail/nlpatch";
}

// Four weekly issues of a list: the sample-shaped one as day 122 and the next
// three.
struct Weeks {
  // The bytes of the file as read; the three later issues descend from it, so nothing else is
  // taken from disk.
  std::string day122;
  std::string day129;
  std::string day136;
  std::string day143;
};

Weeks MakeWeeks() {
  Weeks weeks;
  weeks.day122 = SampleShapedList();
  weeks.day129 = NextIssue(weeks.day122, "Friday, May 9, 2014", 129);
  weeks.day136 = NextIssue(weeks.day129, "Friday, May 16, 2014", 136);
  weeks.day143 = NextIssue(weeks.day136, "Friday, May 23, 2014", 143);
  return weeks;
}

// The report without its date line, so that runs a minute apart compare.
const std::string kConfig = CrLfLines({"NODATE"});

// The configuration and the weeks of days 122 and 129, plain, in the
// current directory.
void WriteFirstTwoWeeks(const Weeks& weeks) {
  WriteFileBytes("ROSTA.CFG", kConfig);
  WriteFileBytes("NODELIST.122", weeks.day122);
  WriteFileBytes("NODELIST.129", weeks.day129);
}

// An empty report means that the run left no REPORT.TXT, or an empty one. The tests of refused
// input rely on this, so they need no separate check for the file.
struct Outcome {
  ProgramResult result;
  std::string report;
};

// Runs on the current directory's files and leaves them there.
Outcome RunHere(const std::string& series, const std::vector<std::string>& options = {},
                const std::string& program = kEnglishProgram) {
  // The series comes first and the report's name second; options such as KEEP follow them.
  std::vector<std::string> args{series, "REPORT.TXT"};
  args.insert(args.end(), options.begin(), options.end());
  Outcome outcome{RunRedirected(program, args), {}};
  // The report is taken away once read, because several tests run the program again in the same
  // directory. A later run that makes no report would otherwise seem to have made the earlier one.
  if (FileExists("REPORT.TXT")) {
    outcome.report = ReadFileBytes("REPORT.TXT");
    fs::remove("REPORT.TXT");
  }
  // Checked after every run made here, refused ones included. The failure is not fatal, so the
  // caller still gets its outcome to print.
  EXPECT_FALSE(AnyWorkFileLeft());
  return outcome;
}

// The report of the two plain lists, in a directory of its own.
std::string PlainReport(const std::string& series, const std::string& newer,
                        const std::string& older, int newerDay, int olderDay) {
  // Callers that compare with this report pass the newer list first, and the days in the same
  // order. The directory goes at the end of the function, which is why the report is returned as
  // bytes.
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", kConfig);
  // The day is written without padding, so 129 gives NODELIST.129. A day below 100 would give a
  // shorter extension; the callers here use days from 122 to 143.
  WriteFileBytes(series + '.' + std::to_string(newerDay), newer);
  WriteFileBytes(series + '.' + std::to_string(olderDay), older);
  const Outcome plain = RunHere(series);
  EXPECT_EQ(plain.result.exitStatus, 0) << plain.result.output;
  return plain.report;
}

// The newline makes the row match to the end of its line, so "tqwnet.129" alone would not pass for
// "tqwnet.129 (from tqwnet.z29)". The start is not tied down: text may stand before the row on its
// line.
bool Shows(const Outcome& outcome, const std::string& row) {
  return outcome.result.output.find(row + "\n") != std::string::npos;
}

TEST(PublishedSeries, AListItsDiffOfTheSameStemAndThePackedNewerListInLowerCase) {
  if (!PackerAvailable(kZip)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  const std::string plain = PlainReport("tqwnet", weeks.day129, weeks.day122, 129, 122);
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", kConfig);
  WriteFileBytes("tqwnet.122", weeks.day122);
  WriteFileBytes("tqwnet.d29", MakeNodediff(weeks.day122, weeks.day129));
  WriteFileBytes("tqwnet.129", weeks.day129);
  PackInto(kZip, "tqwnet.z29", "tqwnet.129");

  const Outcome published = RunHere("tqwnet");
  EXPECT_EQ(published.result.exitStatus, 0) << published.result.output;
  EXPECT_EQ(published.report, plain);
  EXPECT_TRUE(Shows(published, "tqwnet.129 (from tqwnet.z29)")) << published.result.output;

  fs::remove("tqwnet.z29");
  const Outcome made = RunHere("tqwnet");
  EXPECT_EQ(made.result.exitStatus, 0) << made.result.output;
  EXPECT_EQ(made.report, plain);
  EXPECT_TRUE(Shows(made, "tqwnet.129 (tqwnet.122 + tqwnet.d29)")) << made.result.output;

  // The list the diff makes, lying beside it, is read as it is.
  WriteFileBytes("tqwnet.129", weeks.day129);
  const Outcome beside = RunHere("tqwnet");
  EXPECT_EQ(beside.result.exitStatus, 0) << beside.result.output;
  EXPECT_EQ(beside.report, plain);
  EXPECT_EQ(beside.result.output.find(" + "), std::string::npos) << beside.result.output;

  // A readable archive that holds no list of the series is no part of it.
  WriteFileBytes("OTHER.TXT", "other\r\n");
  PackInto(kZip, "tqwnet.z80", "OTHER.TXT");
  EXPECT_EQ(RunHere("tqwnet").report, plain);
}

TEST(PublishedSeries, ChainsOfDiffsOfEveryKindOfName) {
  if (!PackerAvailable(kZip)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  const std::string lastTwo = PlainReport("NODELIST", weeks.day143, weeks.day136, 143, 136);
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", kConfig);
  WriteFileBytes("NODELIST.122", weeks.day122);
  // Of the series' own stem, plain; of the distribution stem, packed; of the
  // series' own stem, packed with D in the middle.
  WriteFileBytes("NODELIST.D29", MakeNodediff(weeks.day122, weeks.day129));
  WriteFileBytes("NODEDIFF.136", MakeNodediff(weeks.day129, weeks.day136));
  PackInto(kZip, "NODEDIFF.Z36", "NODEDIFF.136");
  WriteFileBytes("NODELIST.D43", MakeNodediff(weeks.day136, weeks.day143));
  PackInto(kZip, "NODELIST.ZD3", "NODELIST.D43");

  const Outcome three = RunHere("NODELIST");
  EXPECT_EQ(three.result.exitStatus, 0) << three.result.output;
  EXPECT_EQ(three.report, lastTwo);
  EXPECT_TRUE(Shows(three, "NODELIST.143 (NODELIST.136 + NODELIST.ZD3)")) << three.result.output;
  EXPECT_TRUE(Shows(three, "NODELIST.136 (NODELIST.129 + NODEDIFF.Z36)")) << three.result.output;

  // Two of them, the newest packed list of the series beside them.
  fs::remove("NODELIST.ZD3");
  WriteFileBytes("NODELIST.122", weeks.day122);
  const Outcome two = RunHere("NODELIST");
  EXPECT_EQ(two.result.exitStatus, 0) << two.result.output;
  EXPECT_EQ(two.report, PlainReport("NODELIST", weeks.day136, weeks.day129, 136, 129));
}

TEST(PublishedSeries, ArcAndArjArchivesMadeByDebiansProgramsAreRead) {
  const Weeks weeks = MakeWeeks();
  const std::string plain = PlainReport("NODELIST", weeks.day129, weeks.day122, 129, 122);
  for (const Packer& packer : {kArc, kArj}) {
    SCOPED_TRACE(packer.program);
    if (!PackerAvailable(packer)) {
      continue;
    }
    TempDir dir;
    WriteFirstTwoWeeks(weeks);
    const std::string archive = std::string("NODELIST.") + packer.letter + "29";
    PackInto(packer, archive, "NODELIST.129");
    const Outcome packed = RunHere("NODELIST");
    EXPECT_EQ(packed.result.exitStatus, 0) << packed.result.output;
    EXPECT_EQ(packed.report, plain);
    EXPECT_TRUE(Shows(packed, "NODELIST.129 (from " + archive + ")")) << packed.result.output;
  }
}

// PATH for the run, put back afterwards.
class PathForRun {
 public:
  // Works by changing this process's own environment, which ChildEnvironment copies into the
  // program's with PATH untouched. The object must therefore exist before the run starts.
  explicit PathForRun(const std::string& path) {
    const char* const old = std::getenv("PATH");
    // Copied into a string, since the pointer from getenv may no longer be good after setenv
    // changes the variable.
    old_ = old == nullptr ? "" : old;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathForRun() { setenv("PATH", old_.c_str(), 1); }
  PathForRun(const PathForRun&) = delete;
  PathForRun& operator=(const PathForRun&) = delete;

 private:
  std::string old_;
};

// An archive holds one list of the series, a regular file whole in its
// volume; the refusal names the archive and the members, in both editions,
// whatever packer made it.
TEST(PublishedSeries, AnArchiveHoldsOneListOfTheSeriesOrIsRefusedNamingWhy) {
  const Weeks weeks = MakeWeeks();
  struct Case {
    const char* what;
    Packer packer;
    std::function<void(const std::string& archive)> pack;
    std::string english;
    std::string french;
  };
  const auto packTwo = [](const Packer& packer) {
    return [packer](const std::string& archive) {
      PackInto(packer, archive, "NODELIST.122");
      PackInto(packer, archive, "NODELIST.129");
    };
  };
  // The list as a link to its bytes, packed as a link by the command given.
  const auto packLink = [](const std::string& command) {
    return [command](const std::string& archive) {
      fs::rename("NODELIST.129", "REAL");
      fs::create_symlink("REAL", "NODELIST.129");
      ASSERT_EQ(std::system((command + archive + " NODELIST.129").c_str()), 0);
      fs::remove("NODELIST.129");
    };
  };
  const Case cases[] = {
      {"ZIP of two days", kZip, packTwo(kZip),
       "Archive holding more than one nodelist of the series: NODELIST.Z29 (NODELIST.122, "
       "NODELIST.129)",
       "Archive contenant plus d'une nodelist de la s\u00e9rie : NODELIST.Z29 (NODELIST.122, "
       "NODELIST.129)"},
      {"ARJ of two days", kArj, packTwo(kArj),
       "Archive holding more than one nodelist of the series: NODELIST.J29 (NODELIST.122, "
       "NODELIST.129)",
       "Archive contenant plus d'une nodelist de la s\u00e9rie : NODELIST.J29 (NODELIST.122, "
       "NODELIST.129)"},
      {"ARC of two days", kArc, packTwo(kArc),
       "Archive holding more than one nodelist of the series: NODELIST.A29 (NODELIST.122, "
       "NODELIST.129)",
       "Archive contenant plus d'une nodelist de la s\u00e9rie : NODELIST.A29 (NODELIST.122, "
       "NODELIST.129)"},
      {"ZIP of a link", kZip, packLink("zip -q -y "),
       "Archive whose nodelist is no regular file: NODELIST.Z29 (NODELIST.129)",
       "Archive dont la nodelist n'est pas un fichier ordinaire : NODELIST.Z29 (NODELIST.129)"},
      {"7-Zip of a link", k7Zip, packLink("7z a -bd -bso0 -snl "),
       "Archive whose nodelist is no regular file: NODELIST.729 (NODELIST.129)",
       "Archive dont la nodelist n'est pas un fichier ordinaire : NODELIST.729 (NODELIST.129)"},
      {"the first volume of a multi-volume ARJ", kArj,
       [](const std::string& archive) {
         // Bytes that do not pack below a volume of 50 KiB.
         std::string bytes;
         std::uint32_t state = 1;
         for (int i = 0; i < 200000; ++i) {
           state = state * 1103515245U + 12345U;
           bytes += static_cast<char>(state >> 24);
         }
         WriteFileBytes("NODELIST.129", bytes);
         ASSERT_EQ(std::system(("arj a -y -v50K " + archive + " NODELIST.129 >/dev/null").c_str()),
                   0);
         fs::remove("NODELIST.129");
         for (const char* later :
              {"NODELIST.J30", "NODELIST.J31", "NODELIST.J32", "NODELIST.J33"}) {
           fs::remove(later);  // the first volume alone, as it arrived
         }
       },
       "Archive whose nodelist continues in another volume: NODELIST.J29 (NODELIST.129)",
       "Archive dont la nodelist se poursuit dans un autre volume : NODELIST.J29 (NODELIST.129)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!PackerAvailable(c.packer)) {
      continue;
    }
    TempDir dir;
    WriteFirstTwoWeeks(weeks);
    c.pack(std::string("NODELIST.") + c.packer.letter + "29");
    WriteFileBytes("NODELIST.122", weeks.day122);
    for (const auto& [program, row] :
         {std::pair{kEnglishProgram, c.english}, std::pair{kFrenchProgram, c.french}}) {
      const Outcome refused = RunHere("NODELIST", {}, program);
      EXPECT_EQ(refused.result.exitStatus, 1) << refused.result.output;
      EXPECT_TRUE(Shows(refused, row)) << refused.result.output;
      EXPECT_TRUE(refused.report.empty());
    }
  }
}

// A name twice in one archive: which is the list? Refused, whichever member
// the program would have taken (a fake first in a ZIP or an ARC, last in an
// ARJ). The joined ARC is read by Debian's arc alone, which would ask
// before it overwrote the first: it is never asked, and the run ends at once. The ZIP is made by
// zip of two names of one length, the second then renamed in the archive's own bytes.
TEST(PublishedSeries, AnArchiveHoldingOneNameTwiceIsRefusedWhicheverProgramReadsIt) {
  const Weeks weeks = MakeWeeks();
  for (const Packer& packer : {kArc, kZip, kArj}) {
    SCOPED_TRACE(packer.program);
    if (!PackerAvailable(packer)) {
      continue;
    }
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", kConfig);
    WriteFileBytes("NODELIST.122", weeks.day122);
    const std::string archive = std::string("NODELIST.") + packer.letter + "29";
    std::optional<PathForRun> path;
    if (packer.letter == 'J') {
      // Two archives joined: the first without its end, the second without
      // its main header (its size at bytes 2 and 3, then its CRC and an empty
      // extended header); arj e would take the last, the fake.
      WriteFileBytes("NODELIST.129", weeks.day129);
      PackInto(packer, "FIRST.ARJ", "NODELIST.129");
      WriteFileBytes("NODELIST.129", weeks.day122);
      PackInto(packer, "SECOND.ARJ", "NODELIST.129");
      const std::string first = ReadFileBytes("FIRST.ARJ");
      const std::string second = ReadFileBytes("SECOND.ARJ");
      const std::size_t mainHeader =
          4 +
          (static_cast<unsigned char>(second[2]) | (static_cast<unsigned char>(second[3]) << 8)) +
          4 + 2;
      WriteFileBytes(archive, first.substr(0, first.size() - 4) + second.substr(mainHeader));
    } else if (packer.letter == 'A') {
      WriteFileBytes("NODELIST.129", weeks.day122);  // the fake
      PackInto(packer, "FIRST.ARC", "NODELIST.129");
      WriteFileBytes("NODELIST.129", weeks.day129);
      PackInto(packer, "SECOND.ARC", "NODELIST.129");
      const std::string first = ReadFileBytes("FIRST.ARC");
      const std::string second = ReadFileBytes("SECOND.ARC");
      WriteFileBytes(archive, first.substr(0, first.size() - 2) + second);  // no end mark between
      fs::create_directory("only");
      fs::create_symlink("/usr/bin/arc", "only/arc");
      path.emplace(fs::absolute("only").string());
    } else {
      WriteFileBytes("NODELIST.129", weeks.day122);  // the fake
      WriteFileBytes("NODELIST.XXX", weeks.day129);
      ASSERT_EQ(std::system(("zip -q " + archive + " NODELIST.129 NODELIST.XXX").c_str()), 0);
      fs::remove("NODELIST.129");
      std::string zip = ReadFileBytes(archive);
      for (std::size_t at = zip.find("NODELIST.XXX"); at != std::string::npos;
           at = zip.find("NODELIST.XXX", at)) {
        zip.replace(at, 12, "NODELIST.129");
      }
      WriteFileBytes(archive, zip);
    }
    const auto started = std::chrono::steady_clock::now();
    for (const auto& [program, row] :
         {std::pair{kEnglishProgram,
                    "Archive holding one member name twice: " + archive + " (NODELIST.129)"},
          std::pair{kFrenchProgram, "Archive contenant deux fois le m\u00eame nom : " + archive +
                                        " (NODELIST.129)"}}) {
      const Outcome refused = RunHere("NODELIST", {}, program);
      EXPECT_EQ(refused.result.exitStatus, 1) << refused.result.output;
      EXPECT_TRUE(Shows(refused, row)) << refused.result.output;
      EXPECT_TRUE(refused.report.empty());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  }
}

// The members of an ARJ archive are read from their column: its comment and
// a member named with a blank and a series name are no members.
TEST(PublishedSeries, AnArjCommentOrAMemberNameHoldingASeriesNameIsNoMember) {
  if (!PackerAvailable(kArj)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  const std::string plain = PlainReport("NODELIST", weeks.day129, weeks.day122, 129, 122);
  TempDir dir;
  WriteFirstTwoWeeks(weeks);
  WriteFileBytes("read NODELIST.136 first", "not a list");
  WriteFileBytes("COMMENT", "NODELIST.136 is the newest\r\n001) NODELIST.136\r\n");
  ASSERT_EQ(std::system("arj a -y -zCOMMENT NODELIST.J29 NODELIST.129 'read NODELIST.136 first' "
                        ">/dev/null"),
            0);
  fs::remove("NODELIST.129");
  const Outcome packed = RunHere("NODELIST");
  EXPECT_EQ(packed.result.exitStatus, 0) << packed.result.output;
  EXPECT_EQ(packed.report, plain);
}

// Whether a process of exactly this command line (each argument ended by a
// NUL, as the system keeps it) is still running, once the moment a process
// killed takes to go has passed: a zombie has no command line left.
bool StillRunning(const std::string& commandLine) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    bool found = false;
    std::error_code ignored;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", ignored)) {
      std::ifstream file(process.path() / "cmdline", std::ios::binary);
      const std::string line{std::istreambuf_iterator<char>(file), {}};
      found = found || line == commandLine;
    }
    if (!found || std::chrono::steady_clock::now() > deadline) {
      return found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// An unpacker that never ends, or leaves what it started holding its
// output, is stopped at its bound (five seconds for a small archive) with
// its whole group, and the archive refused for it; nothing is left. What it
// started runs under a name of this test's own directory, so that no other
// test's process is taken for it.
TEST(PublishedSeries, AnUnpackerThatNeverEndsIsStoppedAtItsBoundAndTheArchiveRefused) {
  if (!PackerAvailable(kArj)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  TempDir dir;
  WriteFirstTwoWeeks(weeks);
  PackInto(kArj, "NODELIST.J29", "NODELIST.129");
  fs::create_directory("hanging");
  fs::create_symlink("/bin/sleep", "hanging/sleep");
  const std::string sleeping = fs::absolute("hanging/sleep").string() + '\0' + "1000" + '\0';
  WriteFileBytes("hanging/arj", "#!/bin/sh\n\"${0%/*}/sleep\" 1000 &\necho started\nwait\n");
  fs::permissions("hanging/arj", fs::perms::owner_all);
  const PathForRun path(fs::absolute("hanging").string() + ":/usr/bin:/bin");
  for (const auto& [program, row] :
       {std::pair{kEnglishProgram,
                  std::string("Nodelist or nodediff that cannot be read (the unpacking program did "
                              "not end in time): NODELIST.J29")},
        std::pair{kFrenchProgram,
                  std::string("Nodelist ou nodediff illisible (le programme de d\u00e9compression "
                              "ne s'est pas termin\u00e9 \u00e0 temps) : NODELIST.J29")}}) {
    const auto started = std::chrono::steady_clock::now();
    const Outcome refused = RunHere("NODELIST", {}, program);
    EXPECT_EQ(refused.result.exitStatus, 1) << refused.result.output;
    EXPECT_TRUE(Shows(refused, row)) << refused.result.output;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
  }
  EXPECT_FALSE(StillRunning(sleeping));
}

// An archive of more entries than any nodelist archive holds is refused for
// that, before libarchive reads its central directory.
TEST(PublishedSeries, AnArchiveOfTooManyEntriesIsRefusedForThat) {
  if (!PackerAvailable(kZip)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  TempDir dir;
  WriteFirstTwoWeeks(weeks);
  fs::create_directory("many");
  for (int i = 0; i < 5000; ++i) {
    WriteFileBytes("many/" + std::to_string(i), "");
  }
  ASSERT_EQ(std::system("zip -q -r -0 -D NODELIST.Z29 NODELIST.129 many"), 0);
  fs::remove("NODELIST.129");
  for (const auto& [program, row] :
       {std::pair{kEnglishProgram,
                  "Archive with more entries than a nodelist archive holds: NODELIST.Z29"},
        std::pair{kFrenchProgram,
                  "Archive de plus d'entr\u00e9es qu'une archive de nodelist n'en "
                  "contient : NODELIST.Z29"}}) {
    const Outcome refused = RunHere("NODELIST", {}, program);
    EXPECT_EQ(refused.result.exitStatus, 1) << refused.result.output;
    EXPECT_TRUE(Shows(refused, row)) << refused.result.output;
  }
}

TEST(PublishedSeries, AnArchiveWhoseUnpackerIsNotInstalledNamesThePackageInBothEditions) {
  const Weeks weeks = MakeWeeks();
  struct Case {
    Packer packer;
    const char* program;
    const char* row;
  };
  const Case cases[] = {
      {kArc, kEnglishProgram,
       "Packed file that needs a program not installed (install nomarch): NODELIST.A29"},
      {kArj, kEnglishProgram,
       "Packed file that needs a program not installed (install arj): NODELIST.J29"},
      {kArj, kFrenchProgram,
       "Fichier compress\u00e9 qui demande un programme absent (installez arj) : NODELIST.J29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    if (!PackerAvailable(c.packer)) {
      continue;
    }
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", kConfig);
    WriteFileBytes("NODELIST.115", weeks.day122);
    WriteFileBytes("NODELIST.122", weeks.day122);
    WriteFileBytes("NODELIST.129", weeks.day129);
    PackInto(c.packer, std::string("NODELIST.") + c.packer.letter + "29", "NODELIST.129");
    fs::create_directory("no-programs");
    const PathForRun path(fs::absolute("no-programs").string());
    const Outcome refused = RunHere("NODELIST", {}, c.program);
    EXPECT_EQ(refused.result.exitStatus, 1);
    EXPECT_TRUE(Shows(refused, c.row)) << refused.result.output;
    EXPECT_TRUE(refused.report.empty());
  }
}

TEST(PublishedSeries, DamagedPackedDiffsAreRefusedNeverPassedOverInBothEditions) {
  if (!PackerAvailable(kZip)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  TempDir dir;
  WriteFileBytes("NODEDIFF.136", MakeNodediff(weeks.day129, weeks.day136));
  PackInto(kZip, "NODEDIFF.Z36", "NODEDIFF.136");
  const std::string zip = ReadFileBytes("NODEDIFF.Z36");
  struct Case {
    const char* what;
    std::string bytes;
    const char* program;
    const char* row;
  };
  const Case cases[] = {
      {"cut to half", zip.substr(0, zip.size() / 2), kEnglishProgram,
       "Nodelist or nodediff that cannot be read (damaged or cut short): NODEDIFF.Z36"},
      {"a ZIP's mark and junk", "PK\x03\x04junk junk junk", kEnglishProgram,
       "Nodelist or nodediff that cannot be read (damaged or cut short): NODEDIFF.Z36"},
      {"cut to half", zip.substr(0, zip.size() / 2), kFrenchProgram,
       "Nodelist ou nodediff illisible (endommag\u00e9e ou tronqu\u00e9e) : NODEDIFF.Z36"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFirstTwoWeeks(weeks);
    WriteFileBytes("NODEDIFF.Z36", c.bytes);
    const Outcome refused = RunHere("NODELIST", {}, c.program);
    EXPECT_EQ(refused.result.exitStatus, 1);
    EXPECT_TRUE(Shows(refused, c.row)) << refused.result.output;
    EXPECT_TRUE(refused.report.empty());
  }
}

TEST(PublishedSeries, AMemberThatIsALinkIsNoListAndTwoListsOfOneDayAreRefused) {
  if (!PackerAvailable(kZip)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  for (const char* program : {kEnglishProgram, kFrenchProgram}) {
    SCOPED_TRACE(program);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", kConfig);
    WriteFileBytes("NODELIST.122", weeks.day122);
    WriteFileBytes("EMPTY", "");
    fs::create_symlink("EMPTY", "NODELIST.129");
    ASSERT_EQ(std::system("zip -q --symlinks NODELIST.Z29 NODELIST.129"), 0);
    fs::remove("NODELIST.129");
    // Without the link's list there is no second list: no report of every
    // system gone.
    const Outcome link = RunHere("NODELIST", {}, program);
    EXPECT_EQ(link.result.exitStatus, 1) << link.result.output;
    EXPECT_TRUE(link.report.empty());
  }
  TempDir dir;
  WriteFirstTwoWeeks(weeks);
  WriteFileBytes("nodelist.129", weeks.day122);
  ASSERT_EQ(std::system("zip -q -m NODELIST.Z29 NODELIST.129 nodelist.129"), 0);
  const Outcome two = RunHere("NODELIST");
  EXPECT_EQ(two.result.exitStatus, 1);
  EXPECT_TRUE(Shows(two,
                    "Archive holding two nodelists of one day: NODELIST.Z29 "
                    "(NODELIST.129, nodelist.129)"))
      << two.result.output;
  const Outcome french = RunHere("NODELIST", {}, kFrenchProgram);
  EXPECT_TRUE(Shows(french,
                    "Archive contenant deux nodelists du m\u00eame jour : "
                    "NODELIST.Z29 (NODELIST.129, nodelist.129)"))
      << french.result.output;
}

TEST(PublishedSeries, ASolidSevenZipArchiveIsReadPastALargeMember) {
  if (!PackerAvailable(k7Zip)) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  const std::string plain = PlainReport("NODELIST", weeks.day129, weeks.day122, 129, 122);
  TempDir dir;
  WriteFirstTwoWeeks(weeks);
  std::string large;
  unsigned state = 12345;
  for (std::size_t i = 0; i < std::size_t{3} * 1024 * 1024; ++i) {
    state = state * 1103515245U + 12345U;
    large.push_back(static_cast<char>(state >> 24));  // packs to about its own size
  }
  WriteFileBytes("AAA.BIN", large);
  // Solid, and in the order given: the large member first.
  ASSERT_EQ(std::system("7z a -bd -bso0 -ms=on -mqs=off NODELIST.729 AAA.BIN NODELIST.129"), 0);
  fs::remove("NODELIST.129");
  const Outcome packed = RunHere("NODELIST");
  EXPECT_EQ(packed.result.exitStatus, 0) << packed.result.output;
  EXPECT_EQ(packed.report, plain);
}

// The list Debian's nlpatch makes from copies of the list and the diffs, in
// a directory of its own.
std::string ListByNlpatch(const std::string& list, const std::vector<std::string>& diffs,
                          int firstDay) {
  const fs::path peer = fs::absolute("peer");
  fs::create_directories(peer);
  WriteFileBytes((peer / "nlpatch.cfg").string(), "address 2:999/999\noutbound " + peer.string() +
                                                      "\nlogfile /dev/null\ndebugfile /dev/null\n");
  WriteFileBytes((peer / ("NODELIST." + std::to_string(firstDay))).string(), list);
  int day = firstDay;
  for (const std::string& diff : diffs) {
    const int next = day + 7;
    const std::string diffName = (peer / ("NODEDIFF." + std::to_string(next))).string();
    WriteFileBytes(diffName, diff);
    const std::string command = Nlpatch() + " -I" + (peer / "nlpatch.cfg").string() + ' ' +
                                (peer / ("NODELIST." + std::to_string(day))).string() + ' ' +
                                diffName + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    day = next;
  }
  return ReadFileBytes((peer / ("NODELIST." + std::to_string(day))).string());
}

TEST(PublishedSeries, AKeptListIsWhatDebiansNlpatchMakesFromTheSameFiles) {
  if (!ToolAvailable(Nlpatch(), "ifcico, unpacked by scripts/unpack_peer")) {
    return;
  }
  const Weeks weeks = MakeWeeks();
  const std::string diff129 = MakeNodediff(weeks.day122, weeks.day129);
  const std::string diff136 = MakeNodediff(weeks.day129, weeks.day136);
  struct Case {
    const char* keep;
    const char* program;
    std::vector<std::string> diffs;
    const char* kept;
    const char* row;
  };
  const Case cases[] = {
      {"KEEP", kEnglishProgram, {diff129}, "tqwnet.129", "Newest list made kept as: tqwnet.129"},
      {"GARDER",
       kFrenchProgram,
       {diff129, diff136},
       "tqwnet.136",
       "Nodelist construite gard\u00e9e sous le nom : tqwnet.136"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", kConfig);
    WriteFileBytes("tqwnet.122", weeks.day122);
    const char* const diffNames[] = {"tqwnet.d29", "tqwnet.d36"};
    for (std::size_t i = 0; i < c.diffs.size(); ++i) {
      WriteFileBytes(diffNames[i], c.diffs[i]);
    }
    const Outcome kept = RunHere("tqwnet", {c.keep}, c.program);
    EXPECT_EQ(kept.result.exitStatus, 0) << kept.result.output;
    EXPECT_TRUE(Shows(kept, c.row)) << kept.result.output;
    ASSERT_TRUE(FileExists(c.kept));
    EXPECT_EQ(ReadFileBytes(c.kept), ListByNlpatch(weeks.day122, c.diffs, 122));
    EXPECT_FALSE(FileExists("KEEPLIST.WRK"));
  }
}

TEST(PublishedSeries, KeepIsTakenFromTheConfigurationAndNeverWritesOverAFile) {
  const Weeks weeks = MakeWeeks();
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", CrLfLines({"NODATE", "KEEP"}));
  WriteFileBytes("NODELIST.122", weeks.day122);
  WriteFileBytes("NODEDIFF.129", MakeNodediff(weeks.day122, weeks.day129));
  // A directory is no list of the series, yet holds the name.
  fs::create_directory("NODELIST.129");
  const Outcome taken = RunHere("NODELIST");
  EXPECT_EQ(taken.result.exitStatus, 0) << taken.result.output;
  EXPECT_TRUE(Shows(taken, "Newest list made not kept (name taken or CRC wrong): NODELIST.129"))
      << taken.result.output;
  EXPECT_TRUE(fs::is_directory("NODELIST.129"));
  EXPECT_FALSE(FileExists("KEEPLIST.WRK"));
  fs::remove("NODELIST.129");
  // Nor is the report written into it.
  const ProgramResult report = RunRedirected(kEnglishProgram, {"NODELIST", "nodelist.129"});
  EXPECT_EQ(report.exitStatus, 0) << report.output;
  EXPECT_NE(report.output.find("Newest list made not kept (name taken or CRC wrong): NODELIST.129"),
            std::string::npos)
      << report.output;
  fs::remove("nodelist.129");  // the report, named as typed
  const Outcome kept = RunHere("NODELIST");
  EXPECT_EQ(kept.result.exitStatus, 0) << kept.result.output;
  EXPECT_EQ(ReadFileBytes("NODELIST.129"), weeks.day129);
}

}  // namespace
}  // namespace rosta::testing
