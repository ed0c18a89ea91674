#include "util/crc16.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/carryless_fold.h"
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
// L (x^distance mod P): the same CRC, in at most 80 bits. The two powers of
// a distance are worked out when the program is built.
struct FoldPowers {
  std::uint64_t high;  // x^(distance+64) mod P
  std::uint64_t low;   // x^distance mod P
};

constexpr FoldPowers PowersOver(std::size_t bytes) {
  const int distance = static_cast<int>(8 * bytes);
  return {PowerModulo(distance + 64), PowerModulo(distance)};
}

constexpr std::size_t kVector = 16;
constexpr std::size_t kLanes = 4;
constexpr std::size_t kStep = kVector * kLanes;
constexpr FoldPowers kOverVector = PowersOver(kVector);
constexpr FoldPowers kOverStep = PowersOver(kStep);

[[gnu::target("pclmul,ssse3")]] __m128i Reversed(__m128i bytes) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(bytes, reverse);
}

[[gnu::target("pclmul,ssse3")]] __m128i LoadReversed(const unsigned char* bytes) {
  return Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

[[gnu::target("pclmul,ssse3")]] __m128i FoldConstants(FoldPowers powers) {
  return _mm_set_epi64x(static_cast<long long>(powers.high), static_cast<long long>(powers.low));
}

// The CRC before the fold goes into the top of its first sixteen bytes.
std::uint64_t CrcOnTop(std::uint16_t crc) {
  return static_cast<std::uint64_t>(crc) << 48;
}

// What is left of a fold is sixteen bytes whose CRC is that of all the bytes
// folded; the bytes after them follow.
[[gnu::target("pclmul,ssse3")]] std::uint16_t FinishFold(__m128i folded, const unsigned char* rest,
                                                         std::size_t size) {
  std::array<unsigned char, kVector> last{};
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last.data()), Reversed(folded));
  return AddSliced(AddSliced(0, last.data(), last.size()), rest, size);
}

// Four registers fold sixty-four bytes a step, each onto the bytes four
// vectors further on; then onto each other, one vector apart.
[[gnu::target("pclmul,ssse3")]] std::uint16_t AddCarryless(std::uint16_t crc,
                                                           const unsigned char* bytes,
                                                           std::size_t size) {
  if (size < 2 * kStep) {
    return AddSliced(crc, bytes, size);
  }
  const __m128i byStep = FoldConstants(kOverStep);
  const __m128i byVector = FoldConstants(kOverVector);
  __m128i lanes[kLanes];  // NOLINT(*-avoid-c-arrays): std::array drops the vector's attributes
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    lanes[lane] = LoadReversed(bytes + lane * kVector);
  }
  lanes[0] = _mm_xor_si128(lanes[0], _mm_set_epi64x(static_cast<long long>(CrcOnTop(crc)), 0));
  std::size_t at = kStep;
  for (; at + kStep <= size; at += kStep) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      lanes[lane] =
          platform::FoldOnto(lanes[lane], LoadReversed(bytes + at + lane * kVector), byStep);
    }
  }
  __m128i folded = lanes[0];
  for (std::size_t lane = 1; lane < kLanes; ++lane) {
    folded = platform::FoldOnto(folded, lanes[lane], byVector);
  }
  return FinishFold(folded, bytes + at, size - at);
}

// The same fold two vectors wide: a register of 32 bytes holds two vectors
// side by side, each reversed in its half and folded as the narrow fold
// folds it, so four registers take 128 bytes a step. At the end the two
// halves of what is left are folded onto each other, one vector apart.
constexpr std::size_t kWideVector = 32;
constexpr std::size_t kWideStep = kWideVector * kLanes;
constexpr FoldPowers kOverWideVector = PowersOver(kWideVector);
constexpr FoldPowers kOverWideStep = PowersOver(kWideStep);

[[gnu::target("avx2,pclmul,vpclmulqdq")]] __m256i LoadReversedWide(const unsigned char* bytes) {
  const __m256i reverse = _mm256_broadcastsi128_si256(
      _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)), reverse);
}

[[gnu::target("avx2,pclmul,vpclmulqdq")]] __m256i WideFoldConstants(FoldPowers powers) {
  return _mm256_broadcastsi128_si256(
      _mm_set_epi64x(static_cast<long long>(powers.high), static_cast<long long>(powers.low)));
}

[[gnu::target("avx2,pclmul,vpclmulqdq")]] __m256i FoldWide(__m256i folded, __m256i onto,
                                                           __m256i constants) {
  const __m256i high = _mm256_clmulepi64_epi128(folded, constants, 0x11);
  const __m256i low = _mm256_clmulepi64_epi128(folded, constants, 0x00);
  return _mm256_xor_si256(_mm256_xor_si256(high, low), onto);
}

[[gnu::target("avx2,pclmul,vpclmulqdq")]] std::uint16_t AddCarrylessWide(std::uint16_t crc,
                                                                         const unsigned char* bytes,
                                                                         std::size_t size) {
  if (size < 2 * kWideStep) {
    return AddCarryless(crc, bytes, size);
  }
  const __m256i byStep = WideFoldConstants(kOverWideStep);
  const __m256i byVector = WideFoldConstants(kOverWideVector);
  __m256i lanes[kLanes];  // NOLINT(*-avoid-c-arrays): std::array drops the vector's attributes
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    lanes[lane] = LoadReversedWide(bytes + lane * kWideVector);
  }
  lanes[0] =
      _mm256_xor_si256(lanes[0], _mm256_set_epi64x(0, 0, static_cast<long long>(CrcOnTop(crc)), 0));
  std::size_t at = kWideStep;
  for (; at + kWideStep <= size; at += kWideStep) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      lanes[lane] =
          FoldWide(lanes[lane], LoadReversedWide(bytes + at + lane * kWideVector), byStep);
    }
  }
  __m256i folded = lanes[0];
  for (std::size_t lane = 1; lane < kLanes; ++lane) {
    folded = FoldWide(folded, lanes[lane], byVector);
  }
  const __m128i halves =
      platform::FoldOnto(_mm256_castsi256_si128(folded), _mm256_extracti128_si256(folded, 1),
                         FoldConstants(kOverVector));
  return FinishFold(halves, bytes + at, size - at);
}

// AVX2 needs the processor and the system (which saves the wider registers)
// both, as __builtin_cpu_supports tells.
std::span<const CrcUnit> DetectUnits() {
  static constexpr std::array kWithWideCarryless{CrcUnit::kByteTable, CrcUnit::kSlicing,
                                                 CrcUnit::kCarryless, CrcUnit::kWideCarryless};
  static constexpr std::array kWithCarryless{CrcUnit::kByteTable, CrcUnit::kSlicing,
                                             CrcUnit::kCarryless};
  static constexpr std::array kWithoutCarryless{CrcUnit::kByteTable, CrcUnit::kSlicing};
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("ssse3")) {
    return kWithoutCarryless;
  }
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq")) {
    return kWithWideCarryless;
  }
  return kWithCarryless;
}

#else

std::uint16_t AddCarryless(std::uint16_t crc, const unsigned char* bytes, std::size_t size) {
  return AddSliced(crc, bytes, size);
}

std::uint16_t AddCarrylessWide(std::uint16_t crc, const unsigned char* bytes, std::size_t size) {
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
    case CrcUnit::kWideCarryless:
      return AddCarrylessWide(crc, data, bytes.size());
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
