// The CRC-16 of the nodelists (polynomial 1021 hex, start value 0, no final
// XOR, the most significant bit first), at the speed memory gives the bytes:
// folded sixty-four bytes a step with carry-less multiplication where the
// processor has it (chosen when the program runs), eight bytes a step
// through slicing tables otherwise, and byte by byte only for what is left.
// Every unit gives the same CRC.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rosta::util {

enum class CrcUnit : std::uint8_t { kByteTable, kSlicing, kCarryless };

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

}  // namespace rosta::util
