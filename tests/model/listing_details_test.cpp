#include "model/listing_details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rosta::model {
namespace {

using namespace std::string_literals;

std::vector<std::string> FieldsOf(std::string_view details) {
  DetailsFields fields(details);
  std::vector<std::string> taken;
  for (std::string_view field; fields.Next(field);) {
    taken.emplace_back(field);
  }
  return taken;
}

// Any byte a nodelist line may hold stands in a field, blanks, digits, NUL
// bytes and the mark among them, and an empty field too.
TEST(ListingDetails, FieldsComeBackAsTheyWereAppended) {
  const std::vector<std::string> fields = {"2:250/100.5", "", "12 34", "a\0b"s, "\xFF\x82", "9"};
  std::string details;
  for (const std::string& field : fields) {
    AppendDetailsField(details, field);
  }
  EXPECT_EQ(FieldsOf(details), fields);
  // Damaged details end where they no longer read.
  EXPECT_EQ(FieldsOf("3 abc5 ab"), std::vector<std::string>{"abc"});
  EXPECT_EQ(FieldsOf("x"), std::vector<std::string>{});
}

TEST(ListingDetails, ALineCarriesThemAtItsEndAndIsSplitFromThem) {
  const struct {
    const char* what;
    std::string line;
    std::string details;
  } cases[] = {
      {"a listing line", "2:1/1  Café  ", "11 2:250/100.5"},
      {"a line carrying its address",
       "2:1/1 Name\0"s
       "0 5",
       "5 2:1/1"},
      {"details of digits and marks", "x",
       "3 \0"
       "12"s},
      {"no details", "2:1/1 Name", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = c.line;
    if (!c.details.empty()) {
      AttachDetails(line, c.details);
    }
    const DetailedLine split = SplitDetails(line);
    EXPECT_EQ(split.line, c.line);
    EXPECT_EQ(split.details, c.details);
  }
}

// Lines that merely end in digits, or in what looks like a length, carry
// nothing.
TEST(ListingDetails, LinesWithoutThemAreTakenWhole) {
  for (const std::string& line : {"2:1/1 9600"s, "12"s, ""s,
                                  "a\0"
                                  "99"s,
                                  "\0"
                                  "5"s,
                                  "\0ab\0"
                                  "9"s}) {
    const DetailedLine split = SplitDetails(line);
    EXPECT_EQ(split.line, line);
    EXPECT_TRUE(split.details.empty());
  }
}

}  // namespace
}  // namespace rosta::model
