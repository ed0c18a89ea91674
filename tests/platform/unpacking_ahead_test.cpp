// A member unpacked ahead on a thread of its own against the same member
// unpacked by the reads that take it, and a member that a look at its first
// bytes left open, gone on from its start, against the member opened
// afresh: the same blocks, the same end, and the same failure at the same
// block, over random members and damage anywhere.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/archive_reader.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "support/failure_of.h"
#include "support/packers.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::platform {
namespace {

using testing::FailureOf;
using testing::ReadAllLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr FailureLocation kOpen = 4241;
constexpr FailureLocation kRead = 4242;
// Small blocks, so that a member of a few hundred kilobytes is many blocks.
constexpr std::size_t kBlock = std::size_t{16} * 1024;

// What a reader got from a member: each block, then how the reading ended.
struct MemberRead {
  std::vector<std::string> blocks;
  std::optional<Failure> failure;

  bool operator==(const MemberRead& other) const {
    return blocks == other.blocks && failure.has_value() == other.failure.has_value() &&
           (!failure ||
            (failure->type == other.failure->type && failure->location == other.failure->location));
  }
};

// Reads an opened member block by block until its end, or until `read`
// holds `blocksRead` blocks.
void ReadBlocks(ArchiveMember& opened, std::size_t blocksRead, MemberRead& read) {
  ByteBlock block;
  block.Reserve(kBlock);
  while (read.blocks.size() < blocksRead) {
    const std::size_t n = opened.Read(block, kRead);
    if (n == 0) {
      return;
    }
    read.blocks.emplace_back(block.data(), n);
  }
}

// Reads the member block by block until its end or a failure; `blocksRead`
// stops early, letting go of the member mid-way.
MemberRead ReadMember(const std::string& archive, const std::string& member, Unpacking unpacking,
                      std::size_t blocksRead = SIZE_MAX) {
  MemberRead read;
  read.failure = FailureOf([&] {
    ArchiveMember opened(archive, member, kOpen, unpacking, kBlock);
    ReadBlocks(opened, blocksRead, read);
  });
  return read;
}

// The same after a look at the member's first bytes: `lookReads` reads of
// `lookBlock` bytes, then the member gone on from its start, unpacked as
// asked. A look that fails is the reading's failure; a member that cannot go
// on (read too far by the look) is read afresh, as its reader would.
MemberRead ReadAfterLook(const std::string& archive, const std::string& member,
                         std::size_t lookReads, std::size_t lookBlock, Unpacking unpacking,
                         std::size_t blocksRead = SIZE_MAX) {
  MemberRead read;
  std::unique_ptr<ArchiveMember> looked;
  read.failure = FailureOf([&] {
    looked = std::make_unique<ArchiveMember>(archive, member, kOpen, Unpacking::InReads, lookBlock);
    ByteBlock block;
    block.Reserve(lookBlock);
    for (std::size_t i = 0; i < lookReads && looked->Read(block, kRead) > 0; ++i) {
    }
  });
  if (read.failure) {
    return read;
  }
  if (!looked->CanContinueFromStart(kBlock)) {
    return ReadMember(archive, member, unpacking, blocksRead);
  }
  read.failure = FailureOf([&] {
    looked->ContinueFromStart(unpacking, kBlock);
    ReadBlocks(*looked, blocksRead, read);
  });
  return read;
}

// Random text lines, in the shapes of a list: some long, some empty, of few
// letters (so that they pack as a list does, and damage to the packed bytes
// is found where it lies) and a few bytes of every value.
std::string RandomMember(std::mt19937& random, std::size_t size) {
  std::string text;
  std::uniform_int_distribution<int> length(0, 120);
  std::uniform_int_distribution<int> letter(0, 255);
  while (text.size() < size) {
    const int n = length(random);
    for (int i = 0; i < n && text.size() < size; ++i) {
      text += static_cast<char>(i % 29 == 3 ? letter(random) : 'a' + letter(random) % 8);
    }
    text += "\r\n";
  }
  text.resize(size);
  return text;
}

void Zip(const std::string& options, const std::string& archive, const std::string& file) {
  ASSERT_EQ(std::system(("zip -q " + options + ' ' + archive + ' ' + file).c_str()), 0);
}

// The calling thread kept on one processor while it lives: a run given one
// processor unpacks in its reads even when asked to unpack ahead.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    pthread_getaffinity_np(pthread_self(), sizeof allowed_, &allowed_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
  }
  ~OnOneProcessor() { pthread_setaffinity_np(pthread_self(), sizeof allowed_, &allowed_); }
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;

 private:
  cpu_set_t allowed_{};
};

// Members of sizes around the block's multiples, deflated and stored, and
// packed by each packer libarchive reads, read whole both ways: on every
// processor, on one, and beside a ProcessorsApart that keeps the reading
// thread on one.
TEST(UnpackingAhead, GivesTheBlocksAndTheEndOfTheReadsOwnUnpacking) {
  TempDir dir;
  std::mt19937 random(27);
  const std::size_t sizes[] = {0, 1, kBlock - 1, kBlock, kBlock + 1, 5 * kBlock, 300000};
  const testing::Packer stored{'Z', "zip", "zip -q -0", "zip"};
  for (const testing::Packer& packer : {testing::kZip, stored, testing::k7Zip, testing::kLzh}) {
    if (!testing::PackerAvailable(packer)) {
      continue;
    }
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + packer.packCommand);
      WriteFileBytes("NODELIST.075", RandomMember(random, size));
      std::filesystem::remove("NODELIST.P75");
      testing::PackInto(packer, "NODELIST.P75", "NODELIST.075");
      const MemberRead inReads = ReadMember("NODELIST.P75", "NODELIST.075", Unpacking::InReads);
      EXPECT_FALSE(inReads.failure.has_value());
      EXPECT_EQ(ReadMember("NODELIST.P75", "NODELIST.075", Unpacking::Ahead), inReads);
      {
        const OnOneProcessor one;
        EXPECT_EQ(ReadMember("NODELIST.P75", "NODELIST.075", Unpacking::Ahead), inReads);
      }
      {
        const ProcessorsApart apart;
        EXPECT_EQ(ReadMember("NODELIST.P75", "NODELIST.075", Unpacking::Ahead), inReads);
      }
    }
  }
}

// The member of DAMAGED.ZIP gone on after looks of several lengths fails
// (or not) as the member opened afresh does, after the same blocks, with the
// same failure; a look that meets the damage fails there, as the member
// opened afresh does in a later block.
void ExpectGoneOnAfterALookAlike(const MemberRead& afresh) {
  for (const std::size_t lookReads : {0, 1, 2, 7}) {
    SCOPED_TRACE("a look of " + std::to_string(lookReads) + " reads");
    const MemberRead afterLook =
        ReadAfterLook("DAMAGED.ZIP", "NODELIST.075", lookReads, 8192, Unpacking::Ahead);
    if (afterLook.blocks.empty() && afterLook.failure && !afresh.blocks.empty()) {
      ASSERT_TRUE(afresh.failure.has_value());
      EXPECT_EQ(afterLook.failure->type, afresh.failure->type);
      EXPECT_EQ(afterLook.failure->location, afresh.failure->location);
      continue;
    }
    EXPECT_EQ(afterLook, afresh);
    EXPECT_EQ(ReadAfterLook("DAMAGED.ZIP", "NODELIST.075", lookReads, 8192, Unpacking::InReads),
              afresh);
  }
}

// A ZIP of a random member of a million bytes (NODELIST.075, also left on
// disk as GOOD.ZIP), and where its central directory begins.
std::pair<std::string, std::size_t> ZipOfARandomMember(std::mt19937& random) {
  WriteFileBytes("NODELIST.075", RandomMember(random, 1000000));
  Zip("-9", "GOOD.ZIP", "NODELIST.075");
  std::string zip = ReadFileBytes("GOOD.ZIP");
  const std::size_t directory = zip.find("PK\x01\x02");
  return {std::move(zip), directory};
}

// The archive with the CRC-32 its directory and its local header state
// changed, the member's bytes left as they were.
std::string WithTheCrcStatedChanged(std::string zip, std::size_t directory) {
  zip[directory + 16] = static_cast<char>(zip[directory + 16] ^ 1);
  zip[14] = static_cast<char>(zip[14] ^ 1);
  return zip;
}

// Damage anywhere in the archive: a byte of its packed data changed, the
// archive cut short, the CRC its directory states changed. Both ways fail
// (or not) alike, after the same blocks, and so does the member gone on
// after a look at its first bytes.
TEST(UnpackingAhead, FailsAtTheBlockTheReadsOwnUnpackingFailsAt) {
  TempDir dir;
  std::mt19937 random(26);
  const auto [good, directory] = ZipOfARandomMember(random);
  ASSERT_NE(directory, std::string::npos);
  std::vector<std::pair<std::string, std::string>> damaged;
  std::uniform_int_distribution<std::size_t> inData(60, directory - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 12; ++i) {
    std::string bytes = good;
    const std::size_t at = inData(random);
    for (std::size_t b = at; b < std::min(at + 64, directory); ++b) {
      bytes[b] = static_cast<char>(byte(random));
    }
    damaged.emplace_back("packed bytes overwritten at " + std::to_string(at), bytes);
  }
  for (const std::size_t cut : {directory / 3, directory / 2, directory - 10, directory + 20}) {
    damaged.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
  }
  const std::string badCrc = WithTheCrcStatedChanged(good, directory);
  damaged.emplace_back("the CRC stated changed", badCrc);
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    WriteFileBytes("DAMAGED.ZIP", bytes);
    const MemberRead inReads = ReadMember("DAMAGED.ZIP", "NODELIST.075", Unpacking::InReads);
    EXPECT_EQ(ReadMember("DAMAGED.ZIP", "NODELIST.075", Unpacking::Ahead), inReads);
    ExpectGoneOnAfterALookAlike(inReads);
  }
  WriteFileBytes("DAMAGED.ZIP", badCrc);
  for (const MemberRead& failed :
       {ReadMember("DAMAGED.ZIP", "NODELIST.075", Unpacking::Ahead),
        ReadAfterLook("DAMAGED.ZIP", "NODELIST.075", 1, 8192, Unpacking::Ahead)}) {
    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->type, failure_type::kDamagedArchive);
    EXPECT_EQ(failed.failure->location, kRead);
  }
}

// A member that failed fails again on every later read, in the read's own
// unpacking as when unpacked ahead: a reader that reads on after the
// failure, to tell a damaged list from a damaged archive, must not take what
// libarchive gives after it for the member's end.
TEST(UnpackingAhead, AFailedMemberFailsAgainOnEveryLaterRead) {
  TempDir dir;
  std::mt19937 random(27);
  const auto [good, directory] = ZipOfARandomMember(random);
  ASSERT_NE(directory, std::string::npos);
  for (const auto& [what, bytes] :
       {std::pair<std::string, std::string>{"the CRC stated changed",
                                            WithTheCrcStatedChanged(good, directory)},
        {"cut short", good.substr(0, directory / 2)}}) {
    WriteFileBytes("DAMAGED.ZIP", bytes);
    for (const Unpacking unpacking : {Unpacking::InReads, Unpacking::Ahead}) {
      SCOPED_TRACE(what + (unpacking == Unpacking::Ahead ? ", unpacked ahead" : ", in reads"));
      ArchiveMember opened("DAMAGED.ZIP", "NODELIST.075", kOpen, unpacking, kBlock);
      ByteBlock block;
      block.Reserve(kBlock);
      std::size_t n = 1;
      std::optional<Failure> first;
      while (!first && n != 0) {
        first = FailureOf([&] { n = opened.Read(block, kRead); });
      }
      ASSERT_TRUE(first.has_value());
      EXPECT_EQ(first->type, failure_type::kDamagedArchive);
      for (int again = 0; again < 3; ++again) {
        const std::optional<Failure> later = FailureOf([&] { n = opened.Read(block, kRead); });
        ASSERT_TRUE(later.has_value());
        EXPECT_EQ(later->type, failure_type::kDamagedArchive);
      }
    }
  }
}

// A member let go of mid-way, or before a block is read, ends its thread:
// the reader never waits for the rest to be unpacked. So does a member gone
// on after a look at its first bytes.
TEST(UnpackingAhead, AMemberLetGoOfMidWayEndsItsThread) {
  TempDir dir;
  std::mt19937 random(25);
  WriteFileBytes("NODELIST.075", RandomMember(random, 400000));
  Zip("-9", "NODELIST.Z75", "NODELIST.075");
  const MemberRead whole = ReadMember("NODELIST.Z75", "NODELIST.075", Unpacking::InReads);
  for (const std::size_t blocks : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
    for (const MemberRead& part :
         {ReadMember("NODELIST.Z75", "NODELIST.075", Unpacking::Ahead, blocks),
          ReadAfterLook("NODELIST.Z75", "NODELIST.075", 1, 8192, Unpacking::Ahead, blocks)}) {
      EXPECT_FALSE(part.failure.has_value());
      ASSERT_EQ(part.blocks.size(), blocks);
      EXPECT_TRUE(std::equal(part.blocks.begin(), part.blocks.end(), whole.blocks.begin()));
    }
  }
}

// The text reader over a member unpacked ahead reads the lines of the one
// that unpacks in its reads, in its own blocks.
TEST(UnpackingAhead, TheTextReaderReadsTheSameLines) {
  TempDir dir;
  std::mt19937 random(24);
  WriteFileBytes("NODELIST.075", RandomMember(random, 700000) + "\x1A after the mark");
  Zip("-9", "NODELIST.Z75", "NODELIST.075");
  const auto lines = [](Unpacking unpacking) {
    return ReadAllLines(TextSource{"NODELIST.Z75", "NODELIST.075", Links::Followed, unpacking});
  };
  EXPECT_EQ(lines(Unpacking::Ahead), lines(Unpacking::InReads));
}

// Looks of every length a catalogue makes and more (none, a few bytes, a
// few kilobytes, up to and past what is kept), then the member gone on in
// its reads or unpacked ahead, on every processor and on one: the blocks of
// the member opened afresh, over members of sizes around the block's
// multiples, packed by each packer libarchive reads.
TEST(HeldMember, GoesOnWithTheBlocksOfTheMemberOpenedAfresh) {
  TempDir dir;
  std::mt19937 random(28);
  const std::size_t sizes[] = {0, 1, 3000, kBlock - 1, kBlock, kBlock + 1, 5 * kBlock, 300000};
  const testing::Packer stored{'Z', "zip", "zip -q -0", "zip"};
  const struct {
    std::size_t reads;
    std::size_t block;
  } looks[] = {{0, 8192}, {1, 1}, {1, 8192}, {2, 8192}, {3, 5000}, {1, kBlock - 1}, {9, 8192}};
  for (const testing::Packer& packer : {testing::kZip, stored, testing::k7Zip, testing::kLzh}) {
    if (!testing::PackerAvailable(packer)) {
      continue;
    }
    for (const std::size_t size : sizes) {
      WriteFileBytes("NODELIST.075", RandomMember(random, size));
      std::filesystem::remove("NODELIST.P75");
      testing::PackInto(packer, "NODELIST.P75", "NODELIST.075");
      const MemberRead afresh = ReadMember("NODELIST.P75", "NODELIST.075", Unpacking::InReads);
      EXPECT_FALSE(afresh.failure.has_value());
      for (const auto& look : looks) {
        SCOPED_TRACE(std::to_string(size) + " bytes, " + packer.packCommand + ", a look of " +
                     std::to_string(look.reads) + " reads of " + std::to_string(look.block));
        for (const Unpacking unpacking : {Unpacking::InReads, Unpacking::Ahead}) {
          EXPECT_EQ(
              ReadAfterLook("NODELIST.P75", "NODELIST.075", look.reads, look.block, unpacking),
              afresh);
        }
        const OnOneProcessor one;
        EXPECT_EQ(
            ReadAfterLook("NODELIST.P75", "NODELIST.075", look.reads, look.block, Unpacking::Ahead),
            afresh);
      }
    }
  }
}

// The text reader's way: a look at the first lines holds the member, the
// next reader of the source goes on from it and reads the lines of a reader
// of the member opened afresh; the member is taken once, so a second reader
// of the source opens it afresh, and reads the same lines. A plain file and a
// member read too far are not held.
TEST(HeldMember, TheNextTextReaderOfTheSourceReadsTheSameLines) {
  TempDir dir;
  std::mt19937 random(31);
  WriteFileBytes("NODELIST.075", RandomMember(random, 700000) + "\x1A after the mark");
  Zip("-9", "NODELIST.Z75", "NODELIST.075");
  const TextSource afresh{"NODELIST.Z75", "NODELIST.075", Links::Followed, Unpacking::Ahead};
  const std::vector<std::string> expected = ReadAllLines(afresh);
  for (const std::size_t lookLines : {std::size_t{0}, std::size_t{1}, std::size_t{40}}) {
    SCOPED_TRACE(std::to_string(lookLines) + " lines looked at");
    TextReader look(TextSource{"NODELIST.Z75", "NODELIST.075"}, kOpen, 8192);
    std::string line;
    for (std::size_t i = 0; i < lookLines; ++i) {
      ASSERT_TRUE(look.ReadLine(line, kRead));
      EXPECT_EQ(line, expected[i]);
    }
    TextSource held = afresh;
    held.held = look.HoldMember();
    ASSERT_NE(held.held, nullptr);
    look.Close(kRead);
    EXPECT_EQ(ReadAllLines(held), expected);
    EXPECT_EQ(ReadAllLines(held), expected);  // taken already: opened afresh
  }
  TextReader farRead(TextSource{"NODELIST.Z75", "NODELIST.075"}, kOpen);
  std::string line;
  ASSERT_TRUE(farRead.ReadLine(line, kRead));
  EXPECT_EQ(farRead.HoldMember(), nullptr);
  TextReader plain(TextSource{"NODELIST.075"}, kOpen, 8192);
  EXPECT_EQ(plain.HoldMember(), nullptr);
}

}  // namespace
}  // namespace rosta::platform
