// The CRC-32 of ZIP members, folded by carry-less multiplication, against
// the bit-by-bit definition: every length around the folds' steps, at every
// alignment, after any CRC before; and as libarchive calls it under zlib's
// name.
#include "platform/zip_crc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rosta::platform {
namespace {

std::uint32_t BitByBit(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
  }
  return ~crc;
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(ZipCrc32, GivesTheCheckValuesOfTheCrc) {
  const struct {
    std::string text;
    std::uint32_t crc;
  } cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {std::string(64, '\0'), 0x758D6336},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZipCrc32(0, Bytes(c.text), c.text.size()), c.crc);
    EXPECT_EQ(crc32(0, Bytes(c.text), static_cast<unsigned>(c.text.size())), c.crc);
  }
  EXPECT_EQ(crc32(0x12345678, nullptr, 10), 0U);
}

TEST(ZipCrc32, AgreesWithTheCrcTakenBitByBit) {
  std::mt19937 random(32);
  std::vector<unsigned char> bytes(70016);
  for (unsigned char& byte : bytes) {
    byte = static_cast<unsigned char>(random());
  }
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 300; ++size) {
    sizes.push_back(size);
  }
  for (const std::size_t size : {1023, 1024, 1025, 4099, 65536, 69990}) {
    sizes.push_back(size);
  }
  for (const std::size_t size : sizes) {
    for (const std::size_t at : {0, 1, 7, 8, 15}) {
      const auto before = static_cast<std::uint32_t>(random());
      ASSERT_EQ(ZipCrc32(before, bytes.data() + at, size),
                BitByBit(before, bytes.data() + at, size))
          << size << " bytes from " << at;
    }
  }
  // A CRC taken in pieces is the CRC of the whole.
  const std::uint32_t whole = ZipCrc32(0, bytes.data(), bytes.size());
  std::uint32_t pieces = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 4097) {
    pieces = ZipCrc32(pieces, bytes.data() + at, std::min<std::size_t>(4097, bytes.size() - at));
  }
  EXPECT_EQ(pieces, whole);
}

}  // namespace
}  // namespace rosta::platform
