// The columns a listing line can show, one row each: the letter that orders
// it, its name on the settings screen, the width setting with its keyword in
// the configuration file, the field of the entry it shows, and its key in the
// JSON Lines report. The command
// line, the configuration file, the settings screen and the listing line all
// read this table, so a new column is a new row, its texts, and the taking of
// its field where that field is new.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/run_options.h"
#include "text/messages.h"

namespace rosta::model {

// The field of an entry that a column shows; the listing line takes each in
// its own way.
enum class ColumnField : std::uint8_t {
  kAddress,
  kName,
  kLocation,
  kOperator,
  kTelephone,
  kSpeed,
  kInternet,
};

struct Column {
  char letter;
  text::MsgId name;
  ColumnField field;
  // The field's double quotes are listed as blanks; otherwise they are shown.
  bool blanksQuotes = false;
  // The width the column is padded to; nullptr for a column as long as its
  // text, which no setting changes.
  std::int16_t RunOptions::*width = nullptr;
  // The configuration line that sets the width begins with this keyword; a
  // width of 0 or above the maximum refuses the line.
  std::string_view widthKeyword = {};
  int maxWidth = 0;
  // Its key in the objects of the JSON Lines report, which scripts rely on.
  std::string_view key = {};
};

// In the order the configuration file tries the width keywords.
inline constexpr auto kColumns = std::to_array<Column>({
    {.letter = 'A',
     .name = text::MsgColumnAddress,
     .field = ColumnField::kAddress,
     .width = &RunOptions::addressWidth,
     .widthKeyword = "ADR",
     .maxWidth = 20,
     .key = "address"},
    {.letter = 'B',
     .name = text::MsgColumnBbsName,
     .field = ColumnField::kName,
     .blanksQuotes = true,
     .width = &RunOptions::bbsNameWidth,
     .widthKeyword = "BBS",
     .maxWidth = 50,
     .key = "name"},
    {.letter = 'L',
     .name = text::MsgColumnLocation,
     .field = ColumnField::kLocation,
     .blanksQuotes = true,
     .width = &RunOptions::locationWidth,
     .widthKeyword = "LOC",
     .maxWidth = 20,
     .key = "location"},
    {.letter = 'O',
     .name = text::MsgColumnOperator,
     .field = ColumnField::kOperator,
     .blanksQuotes = true,
     .width = &RunOptions::operatorWidth,
     .widthKeyword = "SYS",
     .maxWidth = 25,
     .key = "operator"},
    {.letter = 'T',
     .name = text::MsgColumnTelephone,
     .field = ColumnField::kTelephone,
     .width = &RunOptions::phoneWidth,
     .widthKeyword = "TEL",
     .maxWidth = 20,
     .key = "phone"},
    {.letter = 'V', .name = text::MsgColumnSpeed, .field = ColumnField::kSpeed, .key = "speed"},
    {.letter = 'I',
     .name = text::MsgColumnInternet,
     .field = ColumnField::kInternet,
     .width = &RunOptions::internetWidth,
     .widthKeyword = "INT",
     .maxWidth = 50,
     .key = "internet"},
});

// A column order is this mark followed by column letters.
inline constexpr std::string_view kColumnOrderMark = "/";
// The order while none is set, and from the settings screen on in its place.
inline constexpr std::string_view kDefaultColumnOrder = "/ABL";

// The row of a character that is no column's letter.
inline constexpr std::size_t kNoColumn = kColumns.size();

namespace detail {

// Command words and configuration lines are upper-cased before they are
// read, so a column's letter is a capital, and it names that column alone.
constexpr bool LettersAreDistinctCapitals() {
  for (std::size_t row = 0; row < kColumns.size(); ++row) {
    const char letter = kColumns[row].letter;
    if (letter < 'A' || letter > 'Z') {
      return false;
    }
    for (std::size_t other = 0; other < row; ++other) {
      if (kColumns[other].letter == letter) {
        return false;
      }
    }
  }
  return true;
}
static_assert(LettersAreDistinctCapitals());

// The row of every byte, so that a letter's column is found without
// searching the table for every letter of every listing line.
inline constexpr auto kRowOfByte = [] {
  std::array<std::uint8_t, 256> rows{};
  rows.fill(static_cast<std::uint8_t>(kNoColumn));
  for (std::size_t row = 0; row < kColumns.size(); ++row) {
    rows[static_cast<unsigned char>(kColumns[row].letter)] = static_cast<std::uint8_t>(row);
  }
  return rows;
}();

}  // namespace detail

// The row in kColumns of a column letter; kNoColumn for any other character.
constexpr std::size_t ColumnRow(char letter) {
  return detail::kRowOfByte[static_cast<unsigned char>(letter)];
}

// The column of a letter; nullptr for any character that is no column's.
constexpr const Column* ColumnOfLetter(char letter) {
  const std::size_t row = ColumnRow(letter);
  return row == kNoColumn ? nullptr : &kColumns[row];
}

// A column order is taken as it stands once its mark and a column's letter
// begin it; its readers skip every later character that is no column letter.
constexpr bool BeginsColumnOrder(std::string_view text) {
  return text.size() > kColumnOrderMark.size() && text.starts_with(kColumnOrderMark) &&
         ColumnOfLetter(text[kColumnOrderMark.size()]) != nullptr;
}

// The letters of a column order, after its mark; those of the default order
// while none is set.
constexpr std::string_view ColumnLetters(std::string_view columnOrder) {
  const std::string_view order = columnOrder.empty() ? kDefaultColumnOrder : columnOrder;
  return order.substr(kColumnOrderMark.size());
}

// Whether the order shows a column of the field: one of its letters after
// the mark is that column's.
constexpr bool ShowsField(std::string_view columnOrder, ColumnField field) {
  for (const char letter : ColumnLetters(columnOrder)) {
    const Column* column = ColumnOfLetter(letter);
    if (column != nullptr && column->field == field) {
      return true;
    }
  }
  return false;
}

}  // namespace rosta::model
