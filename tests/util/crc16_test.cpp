/*
 * Compares the CRC units with a slow reference. MixedBytes makes repeatable data, BitByBit works
 * out the expected CRC, and each unit from UsableCrcUnits runs over the same bytes, whole or in
 * pieces, the CRC of one piece being handed to the call for the next. BlockCrc16 is checked
 * against the same reference, and a real nodelist against a known number.
 */
#include "util/crc16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/project_files.h"

namespace rosta::util {
namespace {

// The CRC as the bitwise division defines it, a bit at a time.
std::uint16_t BitByBit(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (const char byte : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (static_cast<unsigned char>(byte) << 8));
    for (int bit = 0; bit < 8; ++bit) {
      // When the top bit is set it is shifted out and 0x1021 is taken in. The single byte 0x01
      // starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x1021; the cast
      // drops bit 16.
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

// Bytes of every value, in no order that a folding step could miss.
std::string MixedBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 0x12345678;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    // The low bits of such a generator repeat after short periods, so the byte is taken from bits
    // 23 to 30. The fixed start gives the same bytes on each run.
    byte = static_cast<char>(state >> 23);
  }
  return bytes;
}

TEST(Crc16Units, GiveTheBitwiseCrcOfEveryLengthToThreeHundredCutAnywhere) {
  const std::string bytes = MixedBytes(300);
  for (const CrcUnit unit : UsableCrcUnits()) {
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
      const std::string_view whole = std::string_view(bytes).substr(0, size);
      const std::uint16_t expected = BitByBit(whole);
      ASSERT_EQ(AddToCrc(0, whole, unit), expected)
          << "unit " << static_cast<int>(unit) << ", " << size << " bytes";
      // At 300 bytes the cuts fall at 1, 100, 150 and 258. At 0 bytes the cut at 1 is passed over,
      // since substr throws when it starts past the end.
      for (const std::size_t cut : {std::size_t{1}, size / 3, size / 2, size - size / 7}) {
        if (cut > size) {
          continue;
        }
        const std::uint16_t head = AddToCrc(0, whole.substr(0, cut), unit);
        EXPECT_EQ(AddToCrc(head, whole.substr(cut), unit), expected)
            << "unit " << static_cast<int>(unit) << ", " << size << " bytes cut at " << cut;
      }
    }
  }
}

// The folds take 64 or 128 bytes a step and need two steps to start: every
// length around those steps, following a CRC of its own.
TEST(Crc16Units, GiveTheBitwiseCrcOfEveryLengthOverSeveralFoldingSteps) {
  const std::string bytes = MixedBytes(1100);
  // The CRC handed in stands for the bytes before, so the expected value is that of "head" and the
  // data as one text.
  const std::uint16_t head = BitByBit("head");
  for (const CrcUnit unit : UsableCrcUnits()) {
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
      const std::string_view whole = std::string_view(bytes).substr(0, size);
      ASSERT_EQ(AddToCrc(head, whole, unit), BitByBit("head" + std::string(whole)))
          << "unit " << static_cast<int>(unit) << ", " << size << " bytes";
    }
  }
}

TEST(Crc16Units, GiveTheSameCrcOfBlocksOfAMegabyteInPiecesOfAnySize) {
  const std::string bytes = MixedBytes(std::size_t{1} << 20);
  const std::uint16_t expected = BitByBit(bytes);
  for (const CrcUnit unit : UsableCrcUnits()) {
    for (const std::size_t piece : {std::size_t{127}, std::size_t{128}, std::size_t{4093},
                                    std::size_t{65536}, bytes.size()}) {
      std::uint16_t crc = 0;
      // substr shortens the last piece: with pieces of 127 bytes it holds 64.
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        crc = AddToCrc(crc, std::string_view(bytes).substr(at, piece), unit);
      }
      EXPECT_EQ(crc, expected) << "unit " << static_cast<int>(unit) << ", pieces of " << piece;
    }
  }
}

TEST(BlockCrc16, GivesTheCrcOfItsPiecesWhateverTheirSizesAndWhereverTheBlocksEnd) {
  const std::string bytes = MixedBytes(std::size_t{100} * 1024);
  const std::uint16_t expected = BitByBit(bytes);
  // Pieces below, at and above a block, and ones that cross a block's end.
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{2}, std::size_t{83}, std::size_t{16383}, std::size_t{16384},
        std::size_t{16385}, std::size_t{40000}, bytes.size()}) {
    BlockCrc16 crc;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      crc.Add(std::string_view(bytes).substr(at, piece));
    }
    EXPECT_EQ(crc.Value(), expected) << "pieces of " << piece;
  }
  EXPECT_EQ(BlockCrc16().Value(), 0);
}

TEST(Crc16Units, TheFastestIsOneTheProcessorRuns) {
  // The order of the list matters: the byte table comes first, and the unit that FastestCrcUnit
  // picks comes last.
  EXPECT_EQ(UsableCrcUnits().front(), CrcUnit::kByteTable);
  EXPECT_EQ(FastestCrcUnit(), UsableCrcUnits().back());
}

class Crc16OfTheRealNodelist : public testing::RealNodelistTest {};

TEST_F(Crc16OfTheRealNodelist, IsTheOneItsFirstLineStates) {
  std::ifstream file(Nodelist(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::size_t afterFirstLine = bytes.find("\r\n") + 2;
  // Stops before the end-of-file mark, which the stated CRC does not cover.
  const std::string_view rest =
      std::string_view(bytes).substr(afterFirstLine, bytes.find('\x1A') - afterFirstLine);
  for (const CrcUnit unit : UsableCrcUnits()) {
    EXPECT_EQ(AddToCrc(0, rest, unit), 22374) << "unit " << static_cast<int>(unit);
  }
  Crc16 crc;
  crc.Add(rest);
  EXPECT_EQ(crc.Value(), 22374);
}

}  // namespace
}  // namespace rosta::util
