#include "convert/line_scan.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rosta::convert {
namespace {

ScanMarks ScanPortable(const char* bytes, std::size_t size, ChosenBytes chosen) {
  ScanMarks marks;
  for (std::size_t i = 0; i < std::min(size, kScanSpan); ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char c = bytes[i];
    marks.commas |= c == ',' ? bit : 0;
    marks.chosen |= c == chosen.first || c == chosen.second ? bit : 0;
  }
  return marks;
}

#if defined(__x86_64__)

// A vector unit reads whole vectors: the span is covered by vectors from its
// start and one more that ends where it ends, overlapping the one before when
// the span is no multiple of the vector (the bits of the bytes read twice are
// the same). A span shorter than one vector is read as two pieces of 8 or 4
// bytes in one vector, the same way; the shortest byte by byte.
std::uint64_t Bits(int mask, std::size_t at) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(mask)) << at;
}

void AddMarks(ScanMarks& marks, const ScanMarks& more) {
  marks.commas |= more.commas;
  marks.chosen |= more.chosen;
}

ScanMarks MarksOfSse2(__m128i v, std::size_t at, ChosenBytes chosen) {
  const auto equal = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  return {Bits(_mm_movemask_epi8(equal(',')), at),
          Bits(_mm_movemask_epi8(_mm_or_si128(equal(chosen.first), equal(chosen.second))), at)};
}

ScanMarks MarksOfSse2Vector(const char* bytes, std::size_t at, ChosenBytes chosen) {
  return MarksOfSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), at, chosen);
}

template <typename Piece>
Piece LoadPiece(const char* at) {
  Piece piece;
  std::memcpy(&piece, at, sizeof piece);
  return piece;
}

template <typename Piece>
void StorePiece(char* at, Piece piece) {
  std::memcpy(at, &piece, sizeof piece);
}

// The first piece in the low half of the vector, the last in the high half.
template <typename Piece>
__m128i LoadPieces(const char* bytes, std::size_t size) {
  return _mm_set_epi64x(static_cast<long long>(LoadPiece<Piece>(bytes + size - sizeof(Piece))),
                        static_cast<long long>(LoadPiece<Piece>(bytes)));
}

// The bits of the two halves where their pieces lie in the bytes.
template <typename Piece>
std::uint64_t PieceBits(int mask, std::size_t size) {
  constexpr int kPieceMask = (1 << sizeof(Piece)) - 1;
  return Bits(mask & kPieceMask, 0) | Bits((mask >> 8) & kPieceMask, size - sizeof(Piece));
}

template <typename Piece>
ScanMarks ScanSse2Pieces(const char* bytes, std::size_t size, ChosenBytes chosen) {
  const ScanMarks halves = MarksOfSse2(LoadPieces<Piece>(bytes, size), 0, chosen);
  return {PieceBits<Piece>(static_cast<int>(halves.commas), size),
          PieceBits<Piece>(static_cast<int>(halves.chosen), size)};
}

// A span of 16 to 64 bytes always takes four vectors, at 0, 16 and 32 or as
// far as the span allows, and at its end: no branch on its size.
ScanMarks ScanSse2(const char* bytes, std::size_t size, ChosenBytes chosen) {
  constexpr std::size_t kVector = sizeof(__m128i);
  if (size < kVector) {
    if (size >= sizeof(std::uint64_t)) {
      return ScanSse2Pieces<std::uint64_t>(bytes, size, chosen);
    }
    if (size >= sizeof(std::uint32_t)) {
      return ScanSse2Pieces<std::uint32_t>(bytes, size, chosen);
    }
    return ScanPortable(bytes, size, chosen);
  }
  const std::size_t last = std::min(size, kScanSpan) - kVector;
  ScanMarks marks = MarksOfSse2Vector(bytes, 0, chosen);
  AddMarks(marks, MarksOfSse2Vector(bytes, std::min(kVector, last), chosen));
  AddMarks(marks, MarksOfSse2Vector(bytes, std::min(2 * kVector, last), chosen));
  AddMarks(marks, MarksOfSse2Vector(bytes, last, chosen));
  return marks;
}

// No lambda here: GCC does not give a lambda the target of the function it
// stands in.
[[gnu::target("avx2")]] ScanMarks MarksOfAvx2Vector(const char* bytes, std::size_t at,
                                                    ChosenBytes chosen) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
  const __m256i commas = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(','));
  const __m256i picked = _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(chosen.first)),
                                         _mm256_cmpeq_epi8(v, _mm256_set1_epi8(chosen.second)));
  return {Bits(_mm256_movemask_epi8(commas), at), Bits(_mm256_movemask_epi8(picked), at)};
}

// A span of 32 to 64 bytes takes two vectors, overlapping below 64; one of
// 16 to 32 bytes, as the end of many lines is, two of SSE2's vectors the
// same way.
[[gnu::target("avx2")]] ScanMarks ScanAvx2(const char* bytes, std::size_t size,
                                           ChosenBytes chosen) {
  constexpr std::size_t kVector = sizeof(__m256i);
  constexpr std::size_t kHalfVector = sizeof(__m128i);
  if (size < kVector) {
    if (size < kHalfVector) {
      return ScanSse2(bytes, size, chosen);
    }
    ScanMarks marks = MarksOfSse2Vector(bytes, 0, chosen);
    AddMarks(marks, MarksOfSse2Vector(bytes, size - kHalfVector, chosen));
    return marks;
  }
  const std::size_t span = std::min(size, kScanSpan);
  ScanMarks marks = MarksOfAvx2Vector(bytes, 0, chosen);
  AddMarks(marks, MarksOfAvx2Vector(bytes, span - kVector, chosen));
  return marks;
}

// An underscore, or a double quote when asked, differs from a blank in the
// bits of c ^ ' ' alone.
__m128i Listed(__m128i bytes, bool blankQuotes) {
  const __m128i underscores = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
  __m128i flips = _mm_and_si128(underscores, _mm_set1_epi8('_' ^ ' '));
  if (blankQuotes) {
    const __m128i quotes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    flips = _mm_or_si128(flips, _mm_and_si128(quotes, _mm_set1_epi8('"' ^ ' ')));
  }
  return _mm_xor_si128(bytes, flips);
}

// A text of one to two pieces, as two pieces that overlap when it is shorter
// than both, listed together in one vector and stored back where they came
// from.
template <typename Piece>
void CopyListedPieces(char* out, std::string_view text, bool blankQuotes) {
  const std::size_t last = text.size() - sizeof(Piece);
  const __m128i listed = Listed(LoadPieces<Piece>(text.data(), text.size()), blankQuotes);
  StorePiece(out, static_cast<Piece>(_mm_cvtsi128_si64(listed)));
  StorePiece(out + last, static_cast<Piece>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(listed, listed))));
}

void CopyListedVector(char* out, const char* text, bool blankQuotes) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Listed(bytes, blankQuotes));
}

// Texts of 16 to 32 bytes, the most common, as two vectors, overlapping below
// 32, and longer ones in whole vectors before those two; texts shorter than a
// vector in pieces of 8 or 4 bytes, and the shortest byte by byte.
void CopyListedSse2(char* out, std::string_view text, bool blankQuotes) {
  constexpr std::size_t kVector = sizeof(__m128i);
  const std::size_t size = text.size();
  if (size >= kVector) {
    for (std::size_t at = 0; at + 2 * kVector < size; at += kVector) {
      CopyListedVector(out + at, text.data() + at, blankQuotes);
    }
    const std::size_t last = size - kVector;
    CopyListedVector(out + last - std::min(last, kVector),
                     text.data() + last - std::min(last, kVector), blankQuotes);
    CopyListedVector(out + last, text.data() + last, blankQuotes);
  } else if (size >= sizeof(std::uint64_t)) {
    CopyListedPieces<std::uint64_t>(out, text, blankQuotes);
  } else if (size >= sizeof(std::uint32_t)) {
    CopyListedPieces<std::uint32_t>(out, text, blankQuotes);
  } else {
    CopyListedBytes(out, text, blankQuotes);
  }
}

// SSE2 is part of every x86-64 processor; AVX2 needs the processor and the
// system (which saves the wider registers) both.
std::span<const ScanUnit> DetectUnits() {
  static constexpr std::array kWithAvx2{ScanUnit::kPortable, ScanUnit::kSse2, ScanUnit::kAvx2};
  static constexpr std::array kWithoutAvx2{ScanUnit::kPortable, ScanUnit::kSse2};
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) {
    return kWithAvx2;
  }
  return kWithoutAvx2;
}

#else

std::span<const ScanUnit> DetectUnits() {
  static constexpr std::array kPortableOnly{ScanUnit::kPortable};
  return kPortableOnly;
}

#endif

}  // namespace

namespace detail {

#if defined(__x86_64__)
const std::array<ScanWay, 3> kScanWays{ScanPortable, ScanSse2, ScanAvx2};
// The 16 bytes of SSE2 are wide enough for a field: AVX2 would add nothing.
const std::array<CopyWay, 3> kCopyWays{CopyListedBytes, CopyListedSse2, CopyListedSse2};
#else
const std::array<ScanWay, 3> kScanWays{ScanPortable, ScanPortable, ScanPortable};
const std::array<CopyWay, 3> kCopyWays{CopyListedBytes, CopyListedBytes, CopyListedBytes};
#endif

static_assert(kScanWays.size() == static_cast<std::size_t>(ScanUnit::kAvx2) + 1);

}  // namespace detail

std::span<const ScanUnit> UsableScanUnits() {
  static const std::span<const ScanUnit> units = DetectUnits();
  return units;
}

ScanUnit FastestScanUnit() {
  return UsableScanUnits().back();
}

}  // namespace rosta::convert
