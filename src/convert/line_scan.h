// The conversion's work on the bytes of a line, done with the widest vector
// instructions the processor has (AVX2 or SSE2 on x86-64, chosen when the
// program runs) or byte by byte where it has none; every unit gives the same
// result. The scan finds the commas and two chosen bytes of up to 64 bytes of
// a line at a time, as bits, so that a field is taken by looking its comma up
// in them; the copy of a field into its column makes blanks of its "_" and
// double quotes many bytes at a time. A line as the reader gives it holds no
// line end, so the scan looks for none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rosta::convert {

// The bytes one scan looks at, one bit each.
inline constexpr std::size_t kScanSpan = 64;

enum class ScanUnit : std::uint8_t { kPortable, kSse2, kAvx2 };

// Two bytes that a scan marks besides the commas.
struct ChosenBytes {
  char first = ',';
  char second = ',';
};

struct ScanMarks {
  std::uint64_t commas = 0;  // bit i: byte i is a comma
  std::uint64_t chosen = 0;  // bit i: byte i is one of the chosen bytes
};

namespace detail {

// Each unit's way, by unit, so that a scan or a copy is one call however the
// unit is chosen.
using ScanWay = ScanMarks (*)(const char* bytes, std::size_t size, ChosenBytes chosen);
using CopyWay = void (*)(char* out, std::string_view text, bool blankQuotes);
extern const std::array<ScanWay, 3> kScanWays;
extern const std::array<CopyWay, 3> kCopyWays;

}  // namespace detail

// The marks of the first kScanSpan bytes, or of all of them when there are
// fewer; no byte after `size` is read, and the bits above it stay clear.
inline ScanMarks ScanBytes(const char* bytes, std::size_t size, ScanUnit unit,
                           ChosenBytes chosen = {}) {
  return detail::kScanWays[static_cast<std::size_t>(unit)](bytes, size, chosen);
}

// The portable way of CopyListed, byte by byte.
inline void CopyListedBytes(char* out, std::string_view text, bool blankQuotes) {
  for (const char c : text) {
    *out++ = c == '_' || (blankQuotes && c == '"') ? ' ' : c;
  }
}

// Copies a field as its column lists it: every "_" a blank, and with
// `blankQuotes` every double quote too; the length does not change. Reads
// and writes no byte outside the field and the `text.size()` bytes at `out`.
// A text of a few bytes, as most node numbers are, is copied byte by byte
// where it stands, without the call to a unit's way.
inline void CopyListed(char* out, std::string_view text, bool blankQuotes, ScanUnit unit) {
  if (text.size() < sizeof(std::uint32_t)) {
    CopyListedBytes(out, text, blankQuotes);
    return;
  }
  detail::kCopyWays[static_cast<std::size_t>(unit)](out, text, blankQuotes);
}

// The units this processor runs, the portable one first and the fastest last.
std::span<const ScanUnit> UsableScanUnits();
ScanUnit FastestScanUnit();

}  // namespace rosta::convert
