/*
 * Checks how names spelled as a DOS program spells them find files on a host whose file system
 * tells upper from lower case. Most tests lay out a temporary directory, go through the readers,
 * writers, renames or listings under one spelling, and then look at which file on disk was met.
 * Look-ups come in two kinds, a fresh one each time and one through a NameListing, which keeps
 * what it read of a directory; the tests hold the second to the first, save for files that appear
 * under another spelling after the reading. The last tests take names across the code page
 * boundary.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform_test_support.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::platform {
namespace {

namespace fs = std::filesystem;
using testing::FileExists;
using testing::MakeFiles;
using testing::ReadAllLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Listings are compared sorted, so that no test depends on the order in which a directory gives
// its entries.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DosNames, OpenWithoutRegardToLetterCaseExactSpellingFirst) {
  struct Case {
    std::vector<std::string> files;
    std::string opened;
    std::string expected;
  };
  // An exact spelling wins at each step of the path, from the left. FIDO/a.txt therefore goes into
  // FIDO, which is there as spelled, and finds A.TXT in it; fido/a.txt, exact in its last part
  // only, is not the one opened.
  const Case cases[] = {
      {{"nodelist.075"}, "NODELIST.075", "nodelist.075"},
      {{"Fido/Lists/nodelist.075"}, "FIDO/LISTS/NODELIST.075", "Fido/Lists/nodelist.075"},
      {{"rosta.cfg"}, "./ROSTA.CFG", "rosta.cfg"},
      {{"nodelist.075", "NODELIST.075"}, "NODELIST.075", "NODELIST.075"},
      {{"nodelist.075", "NODELIST.075"}, "nodelist.075", "nodelist.075"},
      {{"fido/a.txt", "FIDO/A.TXT"}, "FIDO/a.txt", "FIDO/A.TXT"},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    MakeFiles(c.files);
    // Each file made holds its own path as its one line, so the line read tells which of two
    // spellings was opened.
    EXPECT_EQ(ReadAllLines(c.opened), std::vector<std::string>{c.expected}) << c.opened;
    EXPECT_EQ(ReadAllLines((dir.Path() / c.opened).string()), std::vector<std::string>{c.expected})
        << "absolute " << c.opened;
    NameListing names;
    EXPECT_EQ(names.ResolveHostPath(c.opened), ResolveHostPath(c.opened)) << "listed " << c.opened;
  }
}

// A run's listing is read once; what the run removes or makes under its own
// spelling afterwards is seen as a fresh look-up would see it.
TEST(DosNames, ARunsListingFollowsWhatTheRunRemovesAndMakes) {
  const TempDir dir;
  fs::create_directory("fido");
  MakeFiles({"temp01.wrk", "Temp01.Wrk", "fido/report.txt"});
  NameListing names;
  // Neither file is spelled as asked, and which of the two is taken is left open: the listing only
  // has to choose as a fresh look-up does.
  EXPECT_EQ(names.ResolveHostPath("TEMP01.WRK"), ResolveHostPath("TEMP01.WRK"));
  EXPECT_EQ(names.ResolveHostPath("FIDO/REPORT.TXT"), "fido/report.txt");
  // No such file exists yet, so the directory takes its spelling from the disk and the last part
  // stays as asked.
  EXPECT_EQ(names.NameAsShown("FIDO/NEW.TXT"), "fido/NEW.TXT");
  // Both spellings removed, one after the other: each is passed over once gone.
  const std::string first = names.ResolveHostPath("TEMP01.WRK");
  fs::remove(first);
  // The listing still dates from before the removal, so it has to notice that its first choice is
  // gone and go on to the other spelling.
  EXPECT_EQ(names.ResolveHostPath("TEMP01.WRK"), ResolveHostPath("TEMP01.WRK"));
  fs::remove(names.ResolveHostPath("TEMP01.WRK"));
  EXPECT_EQ(names.ResolveHostPath("TEMP01.WRK"), "TEMP01.WRK");
  // Made by the run under the name it holds.
  WriteFileBytes("TEMP01.WRK", "x\r\n");
  WriteFileBytes("fido/NEW.TXT", "x\r\n");
  EXPECT_EQ(names.ResolveHostPath("TEMP01.WRK"), "TEMP01.WRK");
  EXPECT_EQ(names.ResolveHostPath("FIDO/NEW.TXT"), "fido/NEW.TXT");
  // The directory is not read again for a name it did not hold.
  WriteFileBytes("temp02.wrk", "x\r\n");
  // The file came after the directory was read and is spelled differently, so the listing gives
  // the name back as asked, while the fresh look-up on the next line finds it.
  EXPECT_EQ(names.ResolveHostPath("TEMP02.WRK"), "TEMP02.WRK");
  EXPECT_EQ(ResolveHostPath("TEMP02.WRK"), "temp02.wrk");
}

// The run's work files made and renamed through its listing: a file of
// another spelling listed and gone since is passed over, one still there is
// the one written to, and a rename lands on the name as it is on disk.
TEST(DosNames, WritersAndRenamesThroughARunsListingMeetTheFilesOnDisk) {
  const TempDir dir;
  MakeFiles({"temp04.wrk", "temp02.wrk"});
  NameListing names;
  // The result is of no interest. The call makes the listing read the directory while temp04.wrk
  // is still there; without it the removal would come first and no outdated entry would be tested.
  names.ResolveHostPath("OTHER.WRK");  // the listing taken
  fs::remove("temp04.wrk");
  {
    TextWriter scratch(names, "TEMP04.WRK", WriteMode::CreateNew, 1);
    scratch.WriteLine("kept", 2);
    scratch.Close(3);
  }
  EXPECT_TRUE(fs::exists("TEMP04.WRK"));
  // The name resolves to temp02.wrk, which is still on disk, and CreateNew refuses a file that
  // exists.
  EXPECT_THROW(TextWriter(names, "TEMP02.WRK", WriteMode::CreateNew, 4), Failure);
  RenameFile(names, "TEMP04.WRK", "TEMP02.WRK", 5);
  EXPECT_FALSE(fs::exists("TEMP04.WRK"));
  EXPECT_EQ(ReadAllLines("temp02.wrk"), std::vector<std::string>{"kept"});
}

// The two conversions look their work files up in the run's listing at the
// same time: each finds what a fresh look-up finds, the listing taken once.
TEST(DosNames, TwoThreadsLookingUpThroughOneListingEachFindTheirNames) {
  const TempDir dir;
  MakeFiles({"temp01.wrk", "temp02.wrk"});
  NameListing names;
  std::vector<std::string> found[2];
  // Each thread adds to a vector of its own, so the listing is the only thing they share. Nothing
  // is looked up before they start, which leaves the first reading of the directory to them, and
  // 200 rounds give their look-ups a chance to overlap.
  const auto lookUp = [&names, &found](int thread, const char* name) {
    for (int round = 0; round < 200; ++round) {
      found[thread].push_back(names.ResolveHostPath(name));
    }
  };
  std::thread first(lookUp, 0, "TEMP01.WRK");
  std::thread second(lookUp, 1, "TEMP02.WRK");
  // Both threads must have ended before their vectors are read.
  first.join();
  second.join();
  EXPECT_EQ(found[0], std::vector<std::string>(200, "temp01.wrk"));
  EXPECT_EQ(found[1], std::vector<std::string>(200, "temp02.wrk"));
}

TEST(DosNames, NewFileTakesTheProgramsSpellingInTheDirectoryFound) {
  const TempDir dir;
  fs::create_directory("fido");
  WriteFileBytes("error.wrk", "old\r\n");
  {
    // Append finds error.wrk and adds to it, where a second file called ERROR.WRK would have split
    // the log in two.
    TextWriter log("ERROR.WRK", WriteMode::Append, 1);
    log.WriteLine("new", 2);
    log.Close(3);
    // Only the directory exists, so the new file goes into fido under the spelling given here, and
    // no second directory FIDO is made.
    TextWriter report("FIDO/REPORT.TXT", WriteMode::Create, 1);
    report.Close(3);
  }
  EXPECT_EQ(ReadFileBytes("error.wrk"), "old\r\nnew\r\n");
  EXPECT_FALSE(FileExists("ERROR.WRK"));
  EXPECT_TRUE(FileExists("fido/REPORT.TXT"));
  EXPECT_FALSE(FileExists("FIDO"));
}

TEST(DosNames, PatternsMatchAsOnDos) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // A star also takes in dots, so NODELIST.* matches NODELIST.068.BAK, and a name without any dot
  // matches it too. A question mark stands for itself alone. The last case is about time: a
  // matcher that tried every way of sharing the letters among the stars would hardly come to its
  // answer.
  const Case cases[] = {
      {"NODELIST.068", "NODELIST.*", true},
      {"nodelist.068", "NODELIST.*", true},
      {"NODELIST", "NODELIST.*", true},
      {"NODELISTX.068", "NODELIST.*", false},
      {"NODELIST.068.BAK", "NODELIST.*", true},
      {"TEMP01.WRK", "TEMP*.WRK", true},
      {"TEMP.WRK", "TEMP*.WRK", true},
      {"TEMP01.WRKX", "TEMP*.WRK", false},
      {"ERROR.WRK", "TEMP*.WRK", false},
      {"ANY", "*", true},
      {"ANY", "*.*", true},
      {"A?C", "A?C", true},
      {"ABC", "A?C", false},
      {"ROSTA.CFG", "rosta.cfg", true},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC", "*A*A*A*A*A*A*A*A*A*B", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

TEST(DosNames, ListingsGiveRegularVisibleFilesByBareName) {
  const TempDir dir;
  MakeFiles({"NODELIST.068", "nodelist.075", "NODELIST", "NODELISTX.068", ".NODELIST.001",
             "fido/NODELIST.100", "fido/other.txt"});
  // This directory and the link to it, NODELIST.070, fit the pattern but must stay out. The link
  // to a file, NODELIST.069, is listed under its own name.
  fs::create_directory("NODELIST.DIR");
  fs::create_symlink("NODELIST.068", "NODELIST.069");
  fs::create_symlink("NODELIST.DIR", "NODELIST.070");

  EXPECT_EQ(Sorted(ListMatchingFiles("NODELIST.*", 1)),
            (std::vector<std::string>{"NODELIST", "NODELIST.068", "NODELIST.069", "nodelist.075"}));
  EXPECT_EQ(ListMatchingFiles("FIDO/NODELIST.*", 1), std::vector<std::string>{"NODELIST.100"});
  EXPECT_EQ(ListMatchingFiles((dir.Path() / "FIDO/*.TXT").string(), 1),
            std::vector<std::string>{"other.txt"});
  // A directory that is missing, or a plain file in the place of one, gives an empty list and not
  // a failure.
  EXPECT_TRUE(ListMatchingFiles("MISSING/NODELIST.*", 1).empty());
  EXPECT_TRUE(ListMatchingFiles("NODELIST.068/X.*", 1).empty());
  EXPECT_TRUE(ListMatchingFiles("NOTHING.*", 1).empty());
}

TEST(DosNames, RenameAndDeleteFindTheirFilesAndKeepTheNewNameInItsDirectory) {
  const TempDir dir;
  MakeFiles({"temp04.wrk", "temp01.wrk", "fido/A.TXT"});
  // The line that temp04.wrk held is then read from temp01.wrk: the rename replaced the file
  // already there and kept that file's spelling.
  RenameFile("TEMP04.WRK", "TEMP01.WRK", 1);
  EXPECT_EQ(ReadAllLines("temp01.wrk"), std::vector<std::string>{"temp04.wrk"});
  EXPECT_FALSE(FileExists("TEMP01.WRK")) << "the existing spelling is the file meant";

  // The new name has no directory, so the file stays in the one where it was found: fido/B.TXT,
  // not B.TXT beside it.
  RenameFile("FIDO/A.TXT", "B.TXT", 1);
  EXPECT_TRUE(FileExists("fido/B.TXT"));

  DeleteFile("TEMP01.WRK", 1);
  EXPECT_FALSE(FileExists("temp01.wrk"));
}

TEST(DosNames, FileNamesCrossTheHostBoundaryInUtf8) {
  const TempDir dir;
  const testing::Utf8Host utf8;
  const std::string cp850Name = "CAF\x90.TXT";  // É in code page 850
  {
    TextWriter writer(cp850Name, WriteMode::Create, 1);
    writer.WriteLine("x", 2);
    writer.Close(3);
  }
  // The one byte 0x90 has become two on disk, 0xC3 0x89. The listing below turns them back into
  // the one byte.
  EXPECT_TRUE(FileExists("CAF\xC3\x89.TXT"));
  EXPECT_EQ(ListMatchingFiles("CAF*", 1), std::vector<std::string>{cp850Name});
  // Only the ASCII letters change their case here; the byte 0x90 is the same in both names.
  EXPECT_EQ(ReadAllLines("caf\x90.txt"), std::vector<std::string>{"x"});
}

TEST(DosNames, ANameTheCodePageCannotHoldIsNeitherListedNorFound) {
  const TempDir dir;
  const testing::Utf8Host utf8;
  // Two Chinese names, and one the code page holds.
  WriteFileBytes("\xE6\x8A\xA5\xE5\x91\x8A.TXT", "first\r\n");
  WriteFileBytes("\xE8\xAE\xB0\xE5\xBD\x95.TXT", "second\r\n");
  WriteFileBytes("CAF\xC3\x89.TXT", "third\r\n");
  EXPECT_EQ(ListMatchingFiles("*.TXT", 1), std::vector<std::string>{"CAF\x90.TXT"});
  {
    TextWriter writer("??.TXT", WriteMode::Create, 1);
    writer.WriteLine("new", 2);
    writer.Close(3);
  }
  EXPECT_EQ(testing::ReadFileBytes("??.TXT"), "new\r\n");
  EXPECT_EQ(testing::ReadFileBytes("\xE6\x8A\xA5\xE5\x91\x8A.TXT"), "first\r\n");
  EXPECT_EQ(testing::ReadFileBytes("\xE8\xAE\xB0\xE5\xBD\x95.TXT"), "second\r\n");
}

}  // namespace
}  // namespace rosta::platform
