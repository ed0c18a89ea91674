/*
 * Holds each scan unit this processor can run to plain byte-by-byte rules, both for marking bytes
 * and for copying listed text. The input lies directly before an unreadable page, so a vector load
 * that runs past the text crashes the test instead of passing unnoticed. Copies go between guard
 * characters, which shows writes outside the text.
 */
#include "convert/line_scan.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace rosta::convert {
namespace {

// Texts of every size up to two windows and a few bytes more, so that their
// end falls at every place of the vectors and of the windows.
constexpr std::size_t kLongest = 2 * kScanSpan + 3;

// The marks as the rules give them, byte by byte.
ScanMarks MarksByRule(std::string_view bytes, ChosenBytes chosen) {
  // Bit i stands for byte i, and bytes after the first window get no bit. With X and K chosen,
  // ",aX" gives commas 1 and chosen 4.
  ScanMarks marks;
  for (std::size_t i = 0; i < std::min(bytes.size(), kScanSpan); ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char c = bytes[i];
    marks.commas |= c == ',' ? bit : 0;
    marks.chosen |= c == chosen.first || c == chosen.second ? bit : 0;
  }
  return marks;
}

std::string ListedByRule(std::string_view text, bool blankQuotes) {
  std::string listed(text);
  for (char& c : listed) {
    c = c == '_' || (blankQuotes && c == '"') ? ' ' : c;
  }
  return listed;
}

// Bytes that end where an unreadable page begins, so that reading one byte
// past them stops the test.
class GuardedBytes {
 public:
  // Two pages are mapped together and the second is then closed to all access, so nothing else can
  // lie behind the first. The size is asked of the system, since protection works on whole pages.
  GuardedBytes() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* const mapped =
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(mapped, MAP_FAILED);
    start_ = static_cast<char*>(mapped);
    EXPECT_EQ(mprotect(start_ + page_, page_, PROT_NONE), 0);
  }
  ~GuardedBytes() { munmap(start_, 2 * page_); }
  // A copy would unmap the same pages a second time when destroyed.
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  // The bytes copied to the end of the readable page.
  char* Hold(std::string_view bytes) {
    // The last byte lands on the last place of the readable page: with pages of 4096 bytes, five
    // bytes start at 4091. The text must fit one page, has no terminator, and is overwritten by
    // the next call.
    char* const at = start_ + page_ - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return at;
  }

 private:
  std::size_t page_;
  char* start_;
};

std::string UnitName(ScanUnit unit) {
  return unit == ScanUnit::kAvx2 ? "AVX2" : unit == ScanUnit::kSse2 ? "SSE2" : "portable";
}

void ExpectMarksByRule(std::string_view bytes, ChosenBytes chosen) {
  GuardedBytes guarded;
  const char* const held = guarded.Hold(bytes);
  const ScanMarks want = MarksByRule(bytes, chosen);
  for (const ScanUnit unit : UsableScanUnits()) {
    const ScanMarks got = ScanBytes(held, bytes.size(), unit, chosen);
    ASSERT_EQ(got.commas, want.commas) << UnitName(unit) << " [" << bytes << "]";
    ASSERT_EQ(got.chosen, want.chosen) << UnitName(unit) << " [" << bytes << "]";
  }
}

TEST(ScanBytes, MarksEachByteWhereverItStandsInTextsOfEverySize) {
  const ChosenBytes chosen{'X', 'K'};
  for (const char marked : {',', 'X', 'K'}) {
    for (std::size_t size = 1; size <= kLongest; ++size) {
      // Places beyond the first window are tried too; there the rule expects no mark at all.
      for (std::size_t at = 0; at < size; ++at) {
        std::string bytes(size, 'a');
        bytes[at] = marked;
        ExpectMarksByRule(bytes, chosen);
      }
    }
  }
}

// Every byte here would be marked, so a bit too many shows at once: three commas must give 7, and
// an empty text 0.
TEST(ScanBytes, SetsNoBitForABytePastTheText) {
  for (std::size_t size = 0; size <= kLongest; ++size) {
    ExpectMarksByRule(std::string(size, ','), {});
    ExpectMarksByRule(std::string(size, 'K'), {'X', 'K'});
  }
}

TEST(ScanBytes, AgreesWithTheRulesOnMixedBytes) {
  static constexpr std::string_view kAlphabet = ",,\r\nXKx_\" a\x82\xff";
  // A fixed seed, so that a failing round comes back on the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % (kLongest + 1), ' ');
    for (char& c : bytes) {
      c = kAlphabet[random() % kAlphabet.size()];
    }
    ExpectMarksByRule(bytes, {'X', '"'});
  }
}

// Copies into the middle of a row of '#', so that a byte written outside the
// text shows.
void ExpectCopiedByRule(std::string_view text, bool blankQuotes) {
  GuardedBytes guarded;
  const char* const held = guarded.Hold(text);
  const std::string want = "##" + ListedByRule(text, blankQuotes) + "##";
  for (const ScanUnit unit : UsableScanUnits()) {
    // Two '#' on each side of the room for the text; they must still be there after the copy.
    std::string out(text.size() + 4, '#');
    CopyListed(out.data() + 2, std::string_view(held, text.size()), blankQuotes, unit);
    ASSERT_EQ(out, want) << UnitName(unit);
  }
}

TEST(CopyListed, ListsEveryUnderscoreAndQuoteWhereverItStands) {
  for (const bool blankQuotes : {false, true}) {
    for (std::size_t size = 0; size <= 80; ++size) {
      ExpectCopiedByRule(std::string(size, 'n'), blankQuotes);
      for (std::size_t at = 0; at < size; ++at) {
        for (const char listed : {'_', '"'}) {
          std::string text(size, 'n');
          text[at] = listed;
          ExpectCopiedByRule(text, blankQuotes);
        }
      }
    }
  }
}

TEST(CopyListed, LeavesEveryOtherByteAsItIs) {
  // Includes the zero byte, which must be copied like any other and not end the text.
  std::string everyByte;
  for (int c = 0; c < 256; ++c) {
    everyByte += static_cast<char>(c);
  }
  ExpectCopiedByRule(everyByte, true);
  ExpectCopiedByRule(everyByte, false);
}

TEST(UsableScanUnits, BeginWithThePortableOneAndEndWithTheFastest) {
  const auto units = UsableScanUnits();
  // Stops here on an empty list, on which front and back would be undefined.
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(units.front(), ScanUnit::kPortable);
  EXPECT_EQ(units.back(), FastestScanUnit());
#if defined(__x86_64__)
  // SSE2 belongs to the base instruction set of x86-64, so it must be usable on every such
  // processor.
  EXPECT_NE(std::find(units.begin(), units.end(), ScanUnit::kSse2), units.end());
#endif
}

}  // namespace
}  // namespace rosta::convert
