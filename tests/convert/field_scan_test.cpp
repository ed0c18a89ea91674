#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "conversion_fixture.h"
#include "convert/fields.h"
#include "convert/line_scan.h"
#include "util/failure_locations.h"

namespace rosta::convert {
namespace {

// Fields of these lengths, each ended by a comma, put commas at every place
// of a scan's vectors and windows over a few texts.
std::vector<std::string> TextsOfManyFields() {
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string text;
    for (std::size_t field = 0; text.size() < 3 * kScanSpan; ++field) {
      text += std::string((length + field) % 71, static_cast<char>('a' + field % 26));
      text += ',';
    }
    texts.push_back(text + "last");
    texts.push_back(text);
  }
  return texts;
}

TEST(FieldScan, TakesTheFieldsTakeFieldTakesAndFailsWhereItFails) {
  for (const std::string& text : TextsOfManyFields()) {
    for (const ScanUnit unit : UsableScanUnits()) {
      FieldScan scan(text, unit);
      std::string_view rest = text;
      while (rest.find(',') != std::string_view::npos) {
        ASSERT_EQ(scan.Take(), TakeField(rest)) << text;
        ASSERT_EQ(scan.Rest(), rest) << text;
      }
      const auto failure = FailureOf([&] { scan.Take(); });
      ASSERT_TRUE(failure.has_value()) << text;
      EXPECT_EQ(failure->type, failure_type::kImpossibleLength);
      EXPECT_EQ(failure->location, loc::kTakeField);
    }
  }
}

TEST(FieldScan, GivesTheChosenBytesOfTheRestOnly) {
  const ChosenBytes chosen{'X', 'K'};
  for (std::size_t at = 0; at < 3 * kScanSpan; ++at) {
    std::string text = "X,K," + std::string(3 * kScanSpan, 'a');
    text[4 + at] = at % 2 == 0 ? 'X' : 'K';
    text.insert(4 + at / 2, ",");  // a comma before it, so it moves one on
    for (const ScanUnit unit : UsableScanUnits()) {
      FieldScan scan(text, unit, chosen);
      scan.Take();
      scan.Take();
      std::vector<std::size_t> found;
      scan.ForEachChosenLeft([&found](std::size_t place) { found.push_back(place); });
      EXPECT_EQ(found, std::vector<std::size_t>{at + 1}) << at;
    }
  }
}

}  // namespace
}  // namespace rosta::convert
