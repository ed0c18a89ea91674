#include "platform/zip_crc.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/carryless_fold.h"
#endif

namespace rosta::platform {

namespace {

// The CRC's polynomial, its bits reversed as ZIP takes them.
constexpr std::uint32_t kPolynomial = 0xEDB88320;

constexpr std::array<std::uint32_t, 256> kByteTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? (crc >> 1) ^ kPolynomial : crc >> 1;
    }
    table[byte] = crc;
  }
  return table;
}();

// The register (the CRC inverted) after `size` more bytes, one at a time.
std::uint32_t AddBytes(std::uint32_t reg, const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    reg = kByteTable[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
  }
  return reg;
}

#if defined(__x86_64__)

// The bytes are folded 64 at a time into four 128-bit lanes, each lane
// multiplied forward by x^(512±64) mod P and added to the next 64 bytes;
// the lanes are then folded into one, 16 bytes at a time, and reduced to 32
// bits by Barrett's method. The constants are x^k mod P for those k, bits
// reversed, as for every carry-less CRC-32 of this polynomial.
constexpr std::size_t kFoldUnit = 64;
constexpr std::size_t kLane = 16;

// `size` is a multiple of 16 of at least 64.
[[gnu::target("pclmul,sse4.1")]] std::uint32_t FoldCarryless(std::uint32_t reg,
                                                             const unsigned char* bytes,
                                                             std::size_t size) {
  const auto load = [](const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const __m128i by512 = _mm_set_epi64x(0x01C6E41596, 0x0154442BD4);
  const __m128i by128 = _mm_set_epi64x(0x00CCAA009E, 0x01751997D0);
  const __m128i by64 = _mm_set_epi64x(0, 0x0163CD6124);
  const __m128i barrett = _mm_set_epi64x(0x01F7011641, 0x01DB710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

  __m128i lane0 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i lane1 = load(bytes + kLane);
  __m128i lane2 = load(bytes + 2 * kLane);
  __m128i lane3 = load(bytes + 3 * kLane);
  std::size_t at = kFoldUnit;
  for (; size - at >= kFoldUnit; at += kFoldUnit) {
    lane0 = FoldOnto(lane0, load(bytes + at), by512);
    lane1 = FoldOnto(lane1, load(bytes + at + kLane), by512);
    lane2 = FoldOnto(lane2, load(bytes + at + 2 * kLane), by512);
    lane3 = FoldOnto(lane3, load(bytes + at + 3 * kLane), by512);
  }
  __m128i folded = FoldOnto(lane0, lane1, by128);
  folded = FoldOnto(folded, lane2, by128);
  folded = FoldOnto(folded, lane3, by128);
  for (; at < size; at += kLane) {
    folded = FoldOnto(folded, load(bytes + at), by128);
  }
  // 128 bits to 64, then 64 to 32.
  folded = _mm_xor_si128(_mm_srli_si128(folded, 8), _mm_clmulepi64_si128(folded, by128, 0x10));
  folded = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(folded, low32), by64, 0x00),
                         _mm_srli_si128(folded, 4));
  __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(folded, low32), barrett, 0x10);
  quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), barrett, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(folded, quotient), 1));
}

bool CarrylessAvailable() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  }();
  return available;
}

#endif

}  // namespace

std::uint32_t ZipCrc32(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  std::uint32_t reg = ~crc;
#if defined(__x86_64__)
  if (size >= kFoldUnit && CarrylessAvailable()) {
    const std::size_t folded = size & ~(kLane - 1);
    reg = FoldCarryless(reg, bytes, folded);
    bytes += folded;
    size -= folded;
  }
#endif
  return ~AddBytes(reg, bytes, size);
}

}  // namespace rosta::platform

extern "C" unsigned long crc32(unsigned long crc, const unsigned char* bytes, unsigned int size) {
  if (bytes == nullptr) {
    return 0;
  }
  return rosta::platform::ZipCrc32(static_cast<std::uint32_t>(crc), bytes, size);
}
