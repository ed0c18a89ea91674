#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/line_blocks.h"

namespace rosta::compare {
namespace {

// Texts added past every growth of the buffer, empty ones among them, are
// found by their places as they were put; the text added last can be given
// back, and a cleared buffer is filled again from its start.
TEST(BlockTexts, KeepEveryTextByItsPlaceWhileTheyGrow) {
  BlockTexts texts;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    texts.Clear();
    std::vector<std::string> expected;
    std::vector<BlockTexts::Place> places;
    for (int n = 0; n < 3000; ++n) {
      std::string text(static_cast<std::size_t>(n % 7 == 0 ? 0 : 40 + n % 90),
                       static_cast<char>('a' + n % 26));
      const BlockTexts::Place place = texts.Add(text.size());
      ASSERT_NE(texts.Bytes(place), nullptr);
      text.copy(texts.Bytes(place), text.size());
      if (n % 5 == 4) {
        texts.DropLast(place);
        continue;
      }
      expected.push_back(text);
      places.push_back(place);
    }
    for (std::size_t k = 0; k < places.size(); ++k) {
      EXPECT_EQ(texts.Text(places[k]), expected[k]) << k;
    }
  }
}

}  // namespace
}  // namespace rosta::compare
