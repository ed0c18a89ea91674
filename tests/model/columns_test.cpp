/*
 * Checks the column table and the functions that read a column order such as /ABL, a mark followed
 * by column letters. Columns are looked up by letter, each entry's name is held against both
 * message catalogues and its width against its keyword, and orders are then recognised, searched
 * and stripped of their mark.
 */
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
      {'I', ColumnField::kInternet},
  };
  for (const auto& c : columns) {
    const Column* column = ColumnOfLetter(c.letter);
    ASSERT_NE(column, nullptr) << c.letter;
    EXPECT_EQ(column->letter, c.letter);
    EXPECT_EQ(column->field, c.field) << c.letter;
  }
  // Letter case counts, so 'a' and 'v' find nothing. The cast below prints a failing character as
  // a number, since '\0' would not be readable.
  for (const char other : {'X', 'a', 'v', '/', ' ', '\0', '\xff'}) {
    EXPECT_EQ(ColumnOfLetter(other), nullptr) << static_cast<int>(other);
  }
  EXPECT_EQ(text::EnglishCatalogue().Text(ColumnOfLetter('V')->name), "max. modem Velocity");
  EXPECT_EQ(text::EnglishCatalogue().Text(ColumnOfLetter('I')->name), "Internet address");
  EXPECT_EQ(text::FrenchCatalogue().Text(ColumnOfLetter('I')->name), "adresse Internet");
}

// The settings screen names a column by a text in which its letter stands as
// a capital, in both editions.
TEST(Columns, EachNameHoldsItsLetter) {
  for (const text::MessageCatalogue* messages :
       {&text::EnglishCatalogue(), &text::FrenchCatalogue()}) {
    for (const Column& column : kColumns) {
      // The search tells capitals from small letters: "max. modem Velocity" passes for V by its
      // last word alone.
      EXPECT_NE(messages->Text(column.name).find(column.letter), std::string::npos)
          << column.letter << ' ' << messages->Text(column.name);
    }
  }
}

// The configuration file sets a width by its keyword up to its maximum; the
// speed is as long as its text.
TEST(Columns, AWidthComesWithItsKeywordAndItsMaximum) {
  for (const Column& column : kColumns) {
    // The width is a pointer to a member of RunOptions; null marks a column without a settable
    // width, which must then have no keyword.
    const bool width = column.width != nullptr;
    EXPECT_EQ(column.widthKeyword.size(), width ? 3U : 0U) << column.letter;
    EXPECT_EQ(column.maxWidth > 0, width) << column.letter;
  }
  EXPECT_EQ(ColumnOfLetter('V')->width, nullptr);
  EXPECT_EQ(ColumnOfLetter('I')->widthKeyword, "INT");
  EXPECT_EQ(ColumnOfLetter('I')->maxWidth, 50);
  EXPECT_EQ(RunOptions().*ColumnOfLetter('I')->width, 30);
}

// The first two characters decide: /AXQ and /T;X pass although X names no column, while // and /a
// fail at the second.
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

// An empty order counts as /ABL, so it shows the address. The first character is never taken as a
// column: A/BL does not show it.
TEST(ShowsField, LooksAtTheColumnLettersOfTheOrderOnly) {
  const struct {
    const char* order;
    ColumnField field;
    bool shown;
  } cases[] = {
      {"/ABL", ColumnField::kAddress, true},   {"", ColumnField::kAddress, true},
      {"/BL", ColumnField::kAddress, false},   {"/BLA", ColumnField::kAddress, true},
      {"A/BL", ColumnField::kAddress, false},  {"/ABL", ColumnField::kInternet, false},
      {"/AIL", ColumnField::kInternet, true},  {"/AXi", ColumnField::kInternet, false},
      {"/VTOLBAI", ColumnField::kSpeed, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShowsField(c.order, c.field), c.shown) << c.order;
  }
}

// The first character is dropped whatever it is, so AB leaves B. A lone mark gives no letters; the
// default is for an empty order only.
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
