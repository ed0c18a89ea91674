#include "model/columns.h"

#include <gtest/gtest.h>

#include <string>

#include "text/messages.h"

namespace rosta::model {
namespace {

TEST(ColumnOfLetter, FindsEachColumnByItsCapitalLetterOnly) {
  const struct {
    char letter;
    ColumnField field;
  } columns[] = {
      {'A', ColumnField::kAddress},  {'B', ColumnField::kName},      {'L', ColumnField::kLocation},
      {'O', ColumnField::kOperator}, {'T', ColumnField::kTelephone}, {'V', ColumnField::kSpeed},
  };
  for (const auto& c : columns) {
    const Column* column = ColumnOfLetter(c.letter);
    ASSERT_NE(column, nullptr) << c.letter;
    EXPECT_EQ(column->letter, c.letter);
    EXPECT_EQ(column->field, c.field) << c.letter;
  }
  for (const char other : {'X', 'a', 'v', '/', ' ', '\0', '\xff'}) {
    EXPECT_EQ(ColumnOfLetter(other), nullptr) << static_cast<int>(other);
  }
  EXPECT_EQ(text::EnglishCatalogue().Text(ColumnOfLetter('V')->name), "max. modem Velocity");
}

// The settings screen names a column by a text in which its letter stands as
// a capital, in both editions.
TEST(Columns, EachNameHoldsItsLetter) {
  for (const text::MessageCatalogue* messages :
       {&text::EnglishCatalogue(), &text::FrenchCatalogue()}) {
    for (const Column& column : kColumns) {
      EXPECT_NE(messages->Text(column.name).find(column.letter), std::string::npos)
          << column.letter << ' ' << messages->Text(column.name);
    }
  }
}

// The configuration file sets a width by its keyword up to its maximum; the
// speed is as long as its text.
TEST(Columns, AWidthComesWithItsKeywordAndItsMaximum) {
  for (const Column& column : kColumns) {
    const bool width = column.width != nullptr;
    EXPECT_EQ(column.widthKeyword.size(), width ? 3U : 0U) << column.letter;
    EXPECT_EQ(column.maxWidth > 0, width) << column.letter;
  }
  EXPECT_EQ(ColumnOfLetter('V')->width, nullptr);
}

TEST(BeginsColumnOrder, WantsTheMarkThenAColumnLetter) {
  const struct {
    const char* text;
    bool order;
  } cases[] = {
      {"/A", true},   {"/VTOLBA", true}, {"/AXQ", true}, {"/T;X", true},
      {"/X", false},  {"/", false},      {"", false},    {"A", false},
      {"//A", false}, {"/a", false},     {"\\A", false}, {" /A", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BeginsColumnOrder(c.text), c.order) << c.text;
  }
}

TEST(ColumnLetters, FollowTheMarkOrAreTheDefaultOrdersWhileNoneIsSet) {
  const struct {
    const char* order;
    const char* letters;
  } cases[] = {
      {"", "ABL"}, {"/TV", "TV"}, {"/AXQ", "AXQ"}, {"AB", "B"}, {"/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnLetters(c.order), c.letters) << c.order;
  }
  EXPECT_EQ(kDefaultColumnOrder, "/ABL");
}

}  // namespace
}  // namespace rosta::model
