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

// A chosen byte at every place of three windows, once ending a field and
// once followed by another byte, after two fields already taken.
TEST(FieldScan, GivesTheChosenBytesThatEndAFieldOfTheRest) {
  const ChosenBytes chosen{'X', 'K'};
  for (std::size_t at = 0; at < 3 * kScanSpan; ++at) {
    for (const bool endsAField : {true, false}) {
      std::string text = "X,K," + std::string(3 * kScanSpan, 'a');
      text[4 + at] = at % 2 == 0 ? 'X' : 'K';
      if (endsAField) {
        text.insert(5 + at, ",");
      }
      for (const ScanUnit unit : UsableScanUnits()) {
        FieldScan scan(text, unit, chosen);
        scan.Take();
        scan.Take();
        std::vector<std::size_t> found;
        scan.ForEachChosenFieldEnd([&found](std::size_t place) { found.push_back(place); });
        const bool last = at + 1 == 3 * kScanSpan;  // the text ends after it
        EXPECT_EQ(found,
                  endsAField || last ? std::vector<std::size_t>{at} : std::vector<std::size_t>{})
            << at << " " << endsAField;
      }
    }
  }
}

}  // namespace
}  // namespace rosta::convert
