#include "compare/match_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace rosta::compare {
namespace {

// Bits marked here and there and in long runs, asked about in spans that
// begin and end inside words, on word edges and beyond the marked lines.
TEST(MatchBits, CountsAndStepsOverTheUnmatchedLinesAsALineByLineWalkDoes) {
  std::mt19937 random(3);
  const auto below = [&random](std::int64_t bound) {
    return static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(bound));
  };
  constexpr std::int64_t kLines = 700;
  MatchBits bits;
  std::vector<bool> matched(kLines + 200, false);
  for (std::int64_t line = 0; line < kLines; ++line) {
    const bool inRun = line >= 128 && line < 320;
    if (inRun || below(3) == 0) {
      bits.Mark(line);
      matched[line] = true;
    }
  }
  for (int ask = 0; ask < 3000; ++ask) {
    const std::int64_t from = below(kLines + 100);
    const std::int64_t to = from + below(100);
    std::int64_t walked = 0;
    for (std::int64_t line = from; line < to; ++line) {
      walked += matched[line] ? 0 : 1;
    }
    ASSERT_EQ(bits.CountUnmatched(from, to), walked) << from << " to " << to;
    const std::int64_t count = below(90);
    std::int64_t after = from;
    for (std::int64_t left = count; left > 0; ++after) {
      left -= matched[after] ? 0 : 1;
    }
    ASSERT_EQ(bits.AfterUnmatched(from, count), after) << count << " from " << from;
  }
}

}  // namespace
}  // namespace rosta::compare
