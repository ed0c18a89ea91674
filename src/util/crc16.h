// The CRC-16 of the nodelists (polynomial 1021 hex, start value 0, no final
// XOR, the most significant bit first), at the speed memory gives the bytes:
// folded sixty-four bytes a step with carry-less multiplication where the
// processor has it, 128 where it multiplies AVX2's wide registers so
// (chosen when the program runs), eight bytes a step
// through slicing tables otherwise, and byte by byte only for what is left.
// Every unit gives the same CRC.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rosta::util {

enum class CrcUnit : std::uint8_t { kByteTable, kSlicing, kCarryless, kWideCarryless };

// The CRC of `bytes` following bytes whose CRC was `crc`.
std::uint16_t AddToCrc(std::uint16_t crc, std::string_view bytes, CrcUnit unit);

// The units this processor runs, the plainest first and the fastest last.
std::span<const CrcUnit> UsableCrcUnits();
CrcUnit FastestCrcUnit();

// The CRC-16 of bytes given in pieces of any size, in their order.
class Crc16 {
 public:
  void Add(std::string_view bytes) { crc_ = AddToCrc(crc_, bytes, FastestCrcUnit()); }
  std::uint16_t Value() const { return crc_; }

 private:
  std::uint16_t crc_ = 0;
};

// The same CRC of bytes given in many small pieces, such as the lines of a
// list, gathered into blocks first: a fold costs a step to start, which a
// short piece cannot repay.
class BlockCrc16 {
 public:
  void Add(std::string_view bytes);
  std::uint16_t Value() const {
    return AddToCrc(crc_.Value(), {block_.data(), held_}, FastestCrcUnit());
  }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{16} * 1024;
  Crc16 crc_;
  std::array<char, kBlockBytes> block_{};
  std::size_t held_ = 0;
};

}  // namespace rosta::util
