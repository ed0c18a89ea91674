// A member unpacked ahead on a thread of its own against the same member
// unpacked by the reads that take it: the same blocks, the same end, and the
// same failure at the same block, over random members and damage anywhere.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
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

// Reads the member block by block until its end or a failure; `blocksRead`
// stops early, letting go of the member mid-way.
MemberRead ReadMember(const std::string& archive, const std::string& member, Unpacking unpacking,
                      std::size_t blocksRead = SIZE_MAX) {
  MemberRead read;
  read.failure = FailureOf([&] {
    ArchiveMember opened(archive, member, kOpen, unpacking, kBlock);
    std::string block(kBlock, '\0');
    while (read.blocks.size() < blocksRead) {
      const std::size_t n = opened.Read(block.data(), block.size(), kRead);
      if (n == 0) {
        break;
      }
      read.blocks.push_back(block.substr(0, n));
    }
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

// Damage anywhere in the archive: a byte of its packed data changed, the
// archive cut short, the CRC its directory states changed. Both ways fail
// (or not) alike, after the same blocks.
TEST(UnpackingAhead, FailsAtTheBlockTheReadsOwnUnpackingFailsAt) {
  TempDir dir;
  std::mt19937 random(26);
  WriteFileBytes("NODELIST.075", RandomMember(random, 1000000));
  Zip("-9", "GOOD.ZIP", "NODELIST.075");
  const std::string good = ReadFileBytes("GOOD.ZIP");
  const std::size_t directory = good.find("PK\x01\x02");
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
  std::string badCrc = good;
  badCrc[directory + 16] = static_cast<char>(badCrc[directory + 16] ^ 1);
  badCrc[14] = static_cast<char>(badCrc[14] ^ 1);  // the local header's too
  damaged.emplace_back("the CRC stated changed", badCrc);
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    WriteFileBytes("DAMAGED.ZIP", bytes);
    const MemberRead inReads = ReadMember("DAMAGED.ZIP", "NODELIST.075", Unpacking::InReads);
    EXPECT_EQ(ReadMember("DAMAGED.ZIP", "NODELIST.075", Unpacking::Ahead), inReads);
  }
  WriteFileBytes("DAMAGED.ZIP", badCrc);
  const MemberRead failed = ReadMember("DAMAGED.ZIP", "NODELIST.075", Unpacking::Ahead);
  ASSERT_TRUE(failed.failure.has_value());
  EXPECT_EQ(failed.failure->type, failure_type::kDamagedArchive);
  EXPECT_EQ(failed.failure->location, kRead);
}

// A member let go of mid-way, or before a block is read, ends its thread:
// the reader never waits for the rest to be unpacked.
TEST(UnpackingAhead, AMemberLetGoOfMidWayEndsItsThread) {
  TempDir dir;
  std::mt19937 random(25);
  WriteFileBytes("NODELIST.075", RandomMember(random, 400000));
  Zip("-9", "NODELIST.Z75", "NODELIST.075");
  const MemberRead whole = ReadMember("NODELIST.Z75", "NODELIST.075", Unpacking::InReads);
  for (const std::size_t blocks : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
    const MemberRead part = ReadMember("NODELIST.Z75", "NODELIST.075", Unpacking::Ahead, blocks);
    EXPECT_FALSE(part.failure.has_value());
    ASSERT_EQ(part.blocks.size(), blocks);
    EXPECT_TRUE(std::equal(part.blocks.begin(), part.blocks.end(), whole.blocks.begin()));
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
    TextReader reader(TextSource{"NODELIST.Z75", "NODELIST.075", Links::Followed, unpacking},
                      kOpen);
    std::vector<std::string> read;
    std::string line;
    while (reader.ReadLine(line, kRead)) {
      read.push_back(line);
    }
    reader.Close(kRead);
    return read;
  };
  EXPECT_EQ(lines(Unpacking::Ahead), lines(Unpacking::InReads));
}

}  // namespace
}  // namespace rosta::platform
