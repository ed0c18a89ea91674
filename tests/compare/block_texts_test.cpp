#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/line_blocks.h"

namespace rosta::compare {
namespace {

// Texts over many chunks, empty ones and one longer than a chunk among
// them, are found by their places as they were put; the text added last can
// be given back, and cleared chunks are filled again, the long text falling
// elsewhere the second time.
TEST(BlockTexts, KeepEveryTextByItsPlaceWhileTheyGrow) {
  BlockTexts texts;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    texts.Clear();
    std::vector<std::string> expected;
    std::vector<BlockTexts::Place> places;
    for (int n = 0; n < 3000; ++n) {
      const std::size_t length = n == 1500 + round ? 70000 : n % 7 == 0 ? 0 : 40 + n % 90;
      std::string text(length, static_cast<char>('a' + n % 26));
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
