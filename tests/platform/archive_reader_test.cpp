#include "platform/archive_reader.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/unpacker.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::platform {
namespace {

using testing::FailureOf;
using testing::ReadAllLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr FailureLocation kLocation = 4242;

// Packs the files, as they lie in the current directory, into a ZIP archive.
void Zip(const std::string& archive, const std::string& files) {
  ASSERT_EQ(std::system(("zip -q " + archive + ' ' + files).c_str()), 0);
}

// Every member's name, when the archive can be read.
std::optional<std::vector<std::string>> ArchiveMemberNames(const std::string& archive,
                                                           FailureLocation location) {
  const ArchiveListing listing = ListArchiveMembers(archive, location);
  if (listing.state != ArchiveState::Read) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const ListedMember& member : listing.members) {
    names.push_back(member.name);
  }
  return names;
}

std::vector<std::string> MemberLines(const TextSource& source) {
  TextReader reader(source, kLocation);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, kLocation)) {
    lines.push_back(line);
  }
  reader.Close(kLocation);
  return lines;
}

TEST(ArchiveMember, IsReadByTheTextReaderUnderTheSameLineRulesAsAFile) {
  TempDir dir;
  std::string text = "first\r\nsecond\rthird\nlong ";
  text += std::string(std::size_t{300} * 1024, 'x');  // over a block of the reader
  text +=
      "\r\nlast\x1A"
      "after the mark";
  WriteFileBytes("NODELIST.075", text);
  WriteFileBytes("OTHER.TXT", "other");
  std::filesystem::create_directory("sub");
  WriteFileBytes("sub/NODELIST.068", "in a directory");
  Zip("NODELIST.Z75", "OTHER.TXT NODELIST.075 sub/NODELIST.068");
  EXPECT_EQ(ArchiveMemberNames("NODELIST.Z75", kLocation),
            (std::vector<std::string>{"OTHER.TXT", "NODELIST.075", "sub/NODELIST.068"}));
  EXPECT_EQ(MemberLines({"NODELIST.Z75", "NODELIST.075"}), ReadAllLines("NODELIST.075"));
  std::filesystem::remove("NODELIST.075");
  EXPECT_EQ(MemberLines({"nodelist.z75", "sub/NODELIST.068"}),
            (std::vector<std::string>{"in a directory"}));
}

TEST(ArchiveMember, WhatIsNoArchiveThatCanBeReadHasNoMembers) {
  TempDir dir;
  WriteFileBytes("NODELIST.075", "text");
  Zip("GOOD.ZIP", "NODELIST.075");
  const std::string zip = ReadFileBytes("GOOD.ZIP");
  const std::pair<const char*, std::string> cases[] = {
      {"an ARC archive", std::string("\x1A\x08NODELIST.075\0", 15) + "packed"},
      {"a text", "NODELIST.075\r\n"},
      {"an empty file", ""},
      {"a ZIP cut inside its first header", zip.substr(0, 20)},
  };
  for (const auto& [what, bytes] : cases) {
    WriteFileBytes("NODELIST.A75", bytes);
    EXPECT_FALSE(ArchiveMemberNames("NODELIST.A75", kLocation).has_value()) << what;
  }
  const auto missing = FailureOf([] { ArchiveMemberNames("NONE.ZIP", kLocation); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->type, failure_type::kFileNotFound);
}

TEST(ArchiveMember, AMissingMemberDamagedDataOrAMemberOverTheBoundFails) {
  TempDir dir;
  WriteFileBytes("NODELIST.075", std::string(100000, 'n'));
  Zip("NODELIST.Z75", "NODELIST.075");
  // The packed data begins after the local header, its name and its extra
  // field, whose lengths the header gives.
  std::string damaged = ReadFileBytes("NODELIST.Z75");
  const auto lengthAt = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(damaged[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(damaged[at + 1])) << 8;
  };
  damaged[30 + lengthAt(26) + lengthAt(28) + 2] ^= 0x55;
  WriteFileBytes("DAMAGED.ZIP", damaged);
  // Zeros pack to almost nothing: a bomb whose header states its size, and
  // one streamed in, whose size the archive's directory at its end states.
  WriteFileBytes("BIG", std::string(kMaxMemberSize + 1, '\0'));
  Zip("BOMB.ZIP", "BIG");
  ASSERT_EQ(std::system("head -c 67108865 /dev/zero | zip -q STREAMED.ZIP -"), 0);
  std::filesystem::remove("BIG");
  const struct {
    const char* archive;
    const char* member;
    FailureType type;
  } cases[] = {
      {"NODELIST.Z75", "NODELIST.068", failure_type::kFileNotFound},
      {"DAMAGED.ZIP", "NODELIST.075", failure_type::kDamagedArchive},
      {"BOMB.ZIP", "BIG", failure_type::kDamagedArchive},
      {"STREAMED.ZIP", "-", failure_type::kDamagedArchive},
  };
  for (const auto& c : cases) {
    const auto failure = FailureOf([&] { MemberLines({c.archive, c.member}); });
    ASSERT_TRUE(failure.has_value()) << c.archive;
    EXPECT_EQ(failure->type, c.type) << c.archive;
    EXPECT_EQ(failure->location, kLocation) << c.archive;
  }
}

// Each place of a ZIP that states a member's unpacked size: its local header
// and its entry in the directory at the end.
void StateUnpackedSize(std::string& zip, std::uint32_t size) {
  const auto put = [&](std::size_t at) {
    for (int byte = 0; byte < 4; ++byte) {
      zip[at + byte] = static_cast<char>((size >> (8 * byte)) & 0xFF);
    }
  };
  for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos;
       at = zip.find("PK\x03\x04", at + 4)) {
    put(at + 22);
  }
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
       at = zip.find("PK\x01\x02", at + 4)) {
    put(at + 24);
  }
}

// The bound holds whatever a header says: a size stated beyond it refuses
// the member as it is opened, before a byte is unpacked, and the bytes
// unpacked count while it is read, where no size is stated or the one stated
// lies.
TEST(ArchiveMember, TheBoundHoldsAtTheOpeningAndWhileReadingWhateverTheHeaderStates) {
  TempDir dir;
  // A quarter more than the bound, in lines of a kilobyte, which pack to
  // almost nothing.
  std::string line(1022, 'x');
  line += "\r\n";
  std::string big;
  for (std::size_t size = 0; size < kMaxMemberSize / 4 * 5; size += line.size()) {
    big += line;
  }
  WriteFileBytes("BIG", big);
  big.clear();
  Zip("BOMB.ZIP", "BIG");
  const std::string bomb = ReadFileBytes("BOMB.ZIP");
  std::filesystem::remove("BIG");
  std::string understated = bomb;
  StateUnpackedSize(understated, 1000);
  WriteFileBytes("UNDER.ZIP", understated);
  // Written as a stream is: the local header's flag 8 says that the sizes
  // follow the data, and the directory at the end, which would state them
  // too, is not there.
  std::string unstated = bomb.substr(0, bomb.find("PK\x01\x02"));
  unstated[6] = static_cast<char>(unstated[6] | 0x08);
  std::fill_n(unstated.begin() + 14, 12, '\0');  // the CRC and both sizes
  WriteFileBytes("UNSTATED.ZIP", unstated);
  ASSERT_EQ(std::system("head -c 67108865 /dev/zero | zip -q STREAMED.ZIP -"), 0);
  // Stored as it is, a short list whose header says it is over the bound.
  WriteFileBytes("NODELIST.075", "a short list\r\n");
  ASSERT_EQ(std::system("zip -q -0 STORED.ZIP NODELIST.075"), 0);
  std::string overstated = ReadFileBytes("STORED.ZIP");
  StateUnpackedSize(overstated, static_cast<std::uint32_t>(kMaxMemberSize + 1));
  WriteFileBytes("OVER.ZIP", overstated);
  const struct {
    const char* what;
    TextSource member;
    bool atTheOpening;
  } cases[] = {
      {"a size stated over the bound", {"BOMB.ZIP", "BIG"}, true},
      {"a size stated at the end, over the bound", {"STREAMED.ZIP", "-"}, true},
      {"a size stated over the bound for a short member", {"OVER.ZIP", "NODELIST.075"}, true},
      {"no size stated", {"UNSTATED.ZIP", "BIG"}, false},
      {"a size stated below what is unpacked", {"UNDER.ZIP", "BIG"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<TextReader> reader;
    const auto opening = FailureOf([&] { reader.emplace(c.member, kLocation); });
    EXPECT_EQ(opening.has_value(), c.atTheOpening);
    if (reader) {
      std::uint64_t delivered = 0;
      const auto reading = FailureOf([&] {
        std::string read;
        while (reader->ReadLine(read, kLocation)) {
          delivered += read.size() + 2;
        }
      });
      EXPECT_LE(delivered, kMaxMemberSize) << "read past the bound";
      ASSERT_TRUE(reading.has_value());
      EXPECT_EQ(reading->type, failure_type::kDamagedArchive);
      EXPECT_EQ(reading->location, kLocation);
    } else if (opening) {
      EXPECT_EQ(opening->type, failure_type::kDamagedArchive);
      EXPECT_EQ(opening->location, kLocation);
    }
  }
}

TEST(ListArchiveMembers, ListsEveryMemberWithWhetherItIsARegularFile) {
  TempDir dir;
  WriteFileBytes("NODELIST.075", "list");
  WriteFileBytes("NODELIST.068", "older");
  std::filesystem::create_symlink("NODELIST.075", "NODELIST.082");
  std::filesystem::create_directory("NODELIST.089");
  ASSERT_EQ(std::system("zip -q --symlinks NODELIST.Z82 NODELIST.075 NODELIST.068 NODELIST.082 "
                        "NODELIST.089"),
            0);
  const ArchiveListing listing = ListArchiveMembers("NODELIST.Z82", kLocation);
  EXPECT_EQ(listing.state, ArchiveState::Read);
  EXPECT_EQ(listing.members, (std::vector<ListedMember>{{"NODELIST.075", true, false, 4},
                                                        {"NODELIST.068", true, false, 5},
                                                        {"NODELIST.082", false, false, 0},
                                                        {"NODELIST.089/", false, false, 0}}));
}

// Refused before libarchive reads the central directory, which it would
// hold whole: the count is taken from the directory itself, so an end
// record that understates it changes nothing.
TEST(ListArchiveMembers, AnArchiveOfMoreEntriesThanAnyNodelistArchiveIsRefused) {
  TempDir dir;
  std::filesystem::create_directory("many");
  for (std::size_t i = 0; i <= kMaxArchiveEntries; ++i) {
    WriteFileBytes("many/" + std::to_string(i), "");
  }
  ASSERT_EQ(std::system("zip -q -r -0 -D MANY.ZIP many"), 0);
  EXPECT_EQ(ListArchiveMembers("MANY.ZIP", kLocation).state, ArchiveState::TooManyEntries);
  const auto opening = FailureOf([] {
    TextReader reader(TextSource{"MANY.ZIP", "many/1"}, kLocation);
  });
  ASSERT_TRUE(opening.has_value());
  EXPECT_EQ(opening->type, failure_type::kTooManyEntries);
  std::string bytes = ReadFileBytes("MANY.ZIP");
  const std::size_t end = bytes.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  bytes[end + 8] = bytes[end + 10] = 1;  // one entry, says the end record
  bytes[end + 9] = bytes[end + 11] = 0;
  WriteFileBytes("MANY.ZIP", bytes);
  EXPECT_EQ(ListArchiveMembers("MANY.ZIP", kLocation).state, ArchiveState::TooManyEntries);
  std::filesystem::remove("many/0");
  std::filesystem::remove("MANY.ZIP");
  ASSERT_EQ(std::system("zip -q -r -0 -D MANY.ZIP many"), 0);  // the bound itself
  EXPECT_EQ(ListArchiveMembers("MANY.ZIP", kLocation).state, ArchiveState::Read);
}

TEST(UnpackedKindOf, KnowsArcAndArjByTheirFirstBytes) {
  const std::pair<std::string, std::optional<UnpackedKind>> cases[] = {
      {std::string("\x1A\x08", 2), UnpackedKind::Arc},
      {std::string("\x1A\x02", 2), UnpackedKind::Arc},
      {std::string("\x1A\x00", 2), std::nullopt},  // an empty ARC's end mark: no member
      {std::string("\x1A\x40", 2), std::nullopt},
      {std::string("\x60\xEA", 2), UnpackedKind::Arj},
      {"PK", std::nullopt},
      {"\x1A", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [bytes, kind] : cases) {
    EXPECT_EQ(UnpackedKindOf(bytes), kind) << ::testing::PrintToString(bytes);
  }
}

bool Installed(const char* program) {
  if (std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0) {
    return true;
  }
  const char* const ci = std::getenv("CI");
  EXPECT_FALSE(ci != nullptr && std::string_view(ci) == "true") << program << " is missing";
  return false;
}

// PATH for a part of a test, put back afterwards.
class PathFor {
 public:
  explicit PathFor(const std::string& path) {
    const char* const old = std::getenv("PATH");
    old_ = old == nullptr ? "" : old;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathFor() { setenv("PATH", old_.c_str(), 1); }
  PathFor(const PathFor&) = delete;
  PathFor& operator=(const PathFor&) = delete;

 private:
  std::string old_;
};

// An archive made by one of Debian's ARC or ARJ programs, read through the
// program installed: nomarch prints an ARC member, arc and arj unpack theirs.
TEST(ArchiveMember, ArcAndArjArchivesAreListedAndReadThroughTheirUnpackers) {
  const struct {
    const char* what;
    const char* packer;
    const char* pack;
    const char* archive;
    const char* onlyReader;  // the one program on PATH, or none to keep PATH
  } cases[] = {
      {"ARC", "arc", "arc a", "NODELIST.A75", nullptr},
      {"ARC read by arc alone", "arc", "arc a", "NODELIST.A75", "arc"},
      {"ARJ", "arj", "arj a -y", "NODELIST.J75", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!Installed(c.packer)) {
      continue;
    }
    TempDir dir;
    WriteFileBytes("NODELIST.075", "first\r\nsecond\r\n");
    WriteFileBytes("README", "other");
    ASSERT_EQ(
        std::system((std::string(c.pack) + ' ' + c.archive + " README NODELIST.075 >/dev/null 2>&1")
                        .c_str()),
        0);
    ASSERT_TRUE(testing::FileExists(c.archive));
    std::optional<PathFor> path;
    if (c.onlyReader != nullptr) {
      std::filesystem::create_directory("only");
      std::filesystem::create_symlink(std::string("/usr/bin/") + c.onlyReader,
                                      std::string("only/") + c.onlyReader);
      path.emplace(std::filesystem::absolute("only").string());
    }
    // arc keeps its members in the order of their names.
    std::optional<std::vector<std::string>> names = ArchiveMemberNames(c.archive, kLocation);
    ASSERT_TRUE(names.has_value());
    std::sort(names->begin(), names->end());
    EXPECT_EQ(names, (std::vector<std::string>{"NODELIST.075", "README"}));
    EXPECT_EQ(MemberLines({c.archive, "NODELIST.075"}),
              (std::vector<std::string>{"first", "second"}));
    const auto missing = FailureOf([&] { MemberLines({c.archive, "NODELIST.068"}); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->type, failure_type::kDamagedArchive);
    // Cut short, it is a damaged archive, whatever the program says.
    const std::string whole = ReadFileBytes(c.archive);
    WriteFileBytes(c.archive, whole.substr(0, whole.size() / 2));
    const auto cut = FailureOf([&] { MemberLines({c.archive, "NODELIST.075"}); });
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->type, failure_type::kDamagedArchive);
    // No program left waiting to be reaped.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  }
}

// An ARJ archive unpacked by a program of the test's own, on PATH in arj's
// place, that leaves in its directory what the case says.
class FakeArj {
 public:
  explicit FakeArj(const std::string& script) {
    std::filesystem::create_directory("fake");
    WriteFileBytes("fake/arj", "#!/bin/sh\n" + script);
    std::filesystem::permissions("fake/arj", std::filesystem::perms::owner_all);
    WriteFileBytes("NODELIST.J75", std::string("\x60\xEA", 2) + "an archive");
    path_.emplace(std::filesystem::absolute("fake").string() + ":/usr/bin:/bin");
  }

 private:
  std::optional<PathFor> path_;
};

// What the program leaves is read only when it is one regular file: a FIFO
// (which would read as an empty list), two files or none is a damaged archive.
TEST(ArchiveMember, OnlyOneRegularFileLeftByItsProgramIsTheMember) {
  const struct {
    const char* what;
    const char* script;
  } cases[] = {
      {"a FIFO", "mkfifo \"$5\"\n"},
      {"two files", "echo list > \"$5\"; echo other > OTHER\n"},
      {"nothing", "exit 0\n"},
      {"a directory", "mkdir \"$5\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const FakeArj arj(c.script);
    const auto failure = FailureOf([] { MemberLines({"NODELIST.J75", "NODELIST.075"}); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->type, failure_type::kDamagedArchive);
  }
  TempDir dir;
  const FakeArj arj("echo list > \"$5\"\n");
  EXPECT_EQ(MemberLines({"NODELIST.J75", "NODELIST.075"}), std::vector<std::string>{"list"});
}

// A member's name that the program would take for one of its switches, or
// for a pattern, is no member's: the program is never run for it.
TEST(ArchiveMember, ANameTheProgramWouldTakeForASwitchIsNeverGivenToIt) {
  for (const char* name : {"-x", "--help", "NODELIST.*", "NODELIST.07?"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string ran = std::filesystem::absolute("RAN").string();
    const FakeArj arj("echo ran > " + ran + "; echo list > \"$5\"\n");
    const auto failure = FailureOf([&] { MemberLines({"NODELIST.J75", name}); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->type, failure_type::kDamagedArchive);
    EXPECT_FALSE(testing::FileExists(ran));
  }
}

TEST(ArchiveMember, AMemberLeftUnreadEndsItsProgram) {
  if (!Installed("arc")) {
    return;
  }
  TempDir dir;
  std::string list;
  for (int line = 0; line < 100000; ++line) {
    list += ",1,Node_" + std::to_string(line) + ",Town,Sysop,1-1,9600\r\n";
  }
  WriteFileBytes("NODELIST.075", list);
  ASSERT_EQ(std::system("arc a NODELIST.A75 NODELIST.075 >/dev/null 2>&1"), 0);
  {
    TextReader reader(TextSource{"NODELIST.A75", "NODELIST.075"}, kLocation);
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line, kLocation));
    EXPECT_EQ(line, ",1,Node_0,Town,Sysop,1-1,9600");
  }
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
}

}  // namespace
}  // namespace rosta::platform
