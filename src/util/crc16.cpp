#include "util/crc16.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rosta::util {

namespace {

constexpr std::uint32_t kPolynomial = 0x1021;
constexpr int kSlices = 8;

// table[k][b]: the CRC of the byte b followed by k zero bytes, so that eight
// bytes are taken in one step by eight lookups, one per byte.
using SliceTables = std::array<std::array<std::uint16_t, 256>, kSlices>;

constexpr SliceTables kTables = [] {
  SliceTables tables{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    auto crc = static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ kPolynomial : crc << 1);
    }
    tables[0][byte] = crc;
  }
  for (std::size_t slice = 1; slice < kSlices; ++slice) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const std::uint16_t before = tables[slice - 1][byte];
      tables[slice][byte] = static_cast<std::uint16_t>((before << 8) ^ tables[0][before >> 8]);
    }
  }
  return tables;
}();

std::uint16_t AddByteByByte(std::uint16_t crc, const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ kTables[0][(crc >> 8) ^ bytes[i]]);
  }
  return crc;
}

// The CRC so far enters the first two bytes of the step.
std::uint16_t AddSliced(std::uint16_t crc, const unsigned char* bytes, std::size_t size) {
  std::size_t at = 0;
  for (; at + kSlices <= size; at += kSlices) {
    const unsigned char* step = bytes + at;
    crc = static_cast<std::uint16_t>(
        kTables[7][step[0] ^ (crc >> 8)] ^ kTables[6][step[1] ^ (crc & 0xFF)] ^
        kTables[5][step[2]] ^ kTables[4][step[3]] ^ kTables[3][step[4]] ^ kTables[2][step[5]] ^
        kTables[1][step[6]] ^ kTables[0][step[7]]);
  }
  return AddByteByByte(crc, bytes + at, size - at);
}

#if defined(__x86_64__)

// x^power modulo the polynomial: what a bit `power` places above the end
// of the bytes adds to their CRC.
constexpr std::uint64_t PowerModulo(int power) {
  std::uint32_t rest = 1;
  for (int i = 0; i < power; ++i) {
    rest <<= 1;
    if ((rest & 0x10000) != 0) {
      rest ^= 0x10000 | kPolynomial;
    }
  }
  return rest;
}

// Sixteen bytes are a polynomial of 128 terms, the first byte's first bit
// the highest: the bytes are loaded reversed, so that bit i of the register
// is the term of x^i. A register A = H x^64 + L that stands `distance` bits
// before the next one is folded onto it as H (x^(distance+64) mod P) +
// L (x^distance mod P): the same CRC, in at most 80 bits.
struct FoldBy {
  __m128i constants;  // x^(distance+64) mod P in the high half, x^distance mod P in the low one
};

[[gnu::target("pclmul,ssse3")]] __m128i LoadReversed(const unsigned char* bytes) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
}

[[gnu::target("pclmul,ssse3")]] __m128i Fold(__m128i folded, __m128i onto, __m128i constants) {
  const __m128i high = _mm_clmulepi64_si128(folded, constants, 0x11);
  const __m128i low = _mm_clmulepi64_si128(folded, constants, 0x00);
  return _mm_xor_si128(_mm_xor_si128(high, low), onto);
}

// x^(distance+64) mod P in the high half, x^distance mod P in the low one.
[[gnu::target("pclmul,ssse3")]] __m128i FoldConstants(int distance) {
  return _mm_set_epi64x(static_cast<long long>(PowerModulo(distance + 64)),
                        static_cast<long long>(PowerModulo(distance)));
}

constexpr std::size_t kVector = 16;
constexpr std::size_t kLanes = 4;
constexpr std::size_t kStep = kVector * kLanes;

// Four registers fold sixty-four bytes a step, each onto the bytes four
// vectors further on; then onto each other, one vector apart; what is left
// of the last register is sixteen bytes whose CRC is that of all before.
[[gnu::target("pclmul,ssse3")]] std::uint16_t AddCarryless(std::uint16_t crc,
                                                           const unsigned char* bytes,
                                                           std::size_t size) {
  if (size < 2 * kStep) {
    return AddSliced(crc, bytes, size);
  }
  const __m128i byStep = FoldConstants(8 * kStep);
  const __m128i byVector = FoldConstants(8 * kVector);
  __m128i lanes[kLanes];  // NOLINT(*-avoid-c-arrays): std::array drops the vector's attributes
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    lanes[lane] = LoadReversed(bytes + lane * kVector);
  }
  const auto crcOnTop = static_cast<std::uint64_t>(crc) << 48;
  lanes[0] = _mm_xor_si128(lanes[0], _mm_set_epi64x(static_cast<long long>(crcOnTop), 0));
  std::size_t at = kStep;
  for (; at + kStep <= size; at += kStep) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      lanes[lane] = Fold(lanes[lane], LoadReversed(bytes + at + lane * kVector), byStep);
    }
  }
  __m128i folded = lanes[0];
  for (std::size_t lane = 1; lane < kLanes; ++lane) {
    folded = Fold(folded, lanes[lane], byVector);
  }
  std::array<unsigned char, kVector> last{};
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last.data()), _mm_shuffle_epi8(folded, reverse));
  return AddSliced(AddSliced(0, last.data(), last.size()), bytes + at, size - at);
}

std::span<const CrcUnit> DetectUnits() {
  static constexpr std::array kWithCarryless{CrcUnit::kByteTable, CrcUnit::kSlicing,
                                             CrcUnit::kCarryless};
  static constexpr std::array kWithoutCarryless{CrcUnit::kByteTable, CrcUnit::kSlicing};
  __builtin_cpu_init();
  if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3")) {
    return kWithCarryless;
  }
  return kWithoutCarryless;
}

#else

std::uint16_t AddCarryless(std::uint16_t crc, const unsigned char* bytes, std::size_t size) {
  return AddSliced(crc, bytes, size);
}

std::span<const CrcUnit> DetectUnits() {
  static constexpr std::array kTablesOnly{CrcUnit::kByteTable, CrcUnit::kSlicing};
  return kTablesOnly;
}

#endif

}  // namespace

std::uint16_t AddToCrc(std::uint16_t crc, std::string_view bytes, CrcUnit unit) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (unit) {
    case CrcUnit::kByteTable:
      return AddByteByByte(crc, data, bytes.size());
    case CrcUnit::kSlicing:
      return AddSliced(crc, data, bytes.size());
    case CrcUnit::kCarryless:
      return AddCarryless(crc, data, bytes.size());
  }
  return crc;
}

std::span<const CrcUnit> UsableCrcUnits() {
  static const std::span<const CrcUnit> units = DetectUnits();
  return units;
}

CrcUnit FastestCrcUnit() {
  static const CrcUnit fastest = UsableCrcUnits().back();
  return fastest;
}

void BlockCrc16::Add(std::string_view bytes) {
  if (held_ + bytes.size() > kBlockBytes) {
    crc_.Add({block_.data(), held_});
    held_ = 0;
    if (bytes.size() > kBlockBytes) {
      crc_.Add(bytes);
      return;
    }
  }
  std::memcpy(block_.data() + held_, bytes.data(), bytes.size());
  held_ += bytes.size();
}

}  // namespace rosta::util
