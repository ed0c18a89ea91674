// The step every carry-less CRC fold takes: sixteen bytes multiplied
// forward, their two halves each by its power of x, onto the sixteen bytes
// further on. The CRC-16 of nodelists and the CRC-32 of ZIP members fold by
// it, each with its own powers.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

namespace rosta::platform {

[[gnu::target("pclmul")]] inline __m128i FoldOnto(__m128i folded, __m128i onto, __m128i powers) {
  const __m128i high = _mm_clmulepi64_si128(folded, powers, 0x11);
  const __m128i low = _mm_clmulepi64_si128(folded, powers, 0x00);
  return _mm_xor_si128(_mm_xor_si128(high, low), onto);
}

}  // namespace rosta::platform

#endif
