// Where a listing line's address lies in it, carried with the line. An
// address may hold blanks (a '_' in a net or node field) and is written whole
// however long, so its end cannot be read back from the line's text once it
// is longer than its column. While the changed systems are to be paired, the
// conversion writes after each listing line of the work files a NUL byte and
// the first byte and the length of its first address column, in decimal with
// a blank between; the comparison and the sort take the lines as they are,
// and the pairing reads the address there and writes the lines without it.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

#include "model/columns.h"
#include "model/run_options.h"
#include "util/number.h"

namespace rosta::model {

// Asked for, and the address among the columns.
constexpr bool CarriesAddresses(const RunOptions& options) {
  return options.pairChangedSystems && ShowsField(options.columnOrder, ColumnField::kAddress);
}

inline constexpr char kAddressMark = '\0';

struct AddressSpan {
  std::size_t begin;
  std::size_t length;
};

// What follows a line's text, in room of its own: no line allocates.
class CarriedAddress {
 public:
  explicit CarriedAddress(AddressSpan span) {
    char* out = bytes_.data();
    *out++ = kAddressMark;
    out = std::to_chars(out, bytes_.data() + bytes_.size(), span.begin).ptr;
    *out++ = ' ';
    size_ = static_cast<std::size_t>(
        std::to_chars(out, bytes_.data() + bytes_.size(), span.length).ptr - bytes_.data());
  }

  std::string_view View() const { return {bytes_.data(), size_}; }

 private:
  // The mark, two numbers of at most 20 digits and the blank between.
  std::array<char, 42> bytes_{};
  std::size_t size_ = 0;
};

struct CarryingLine {
  std::string_view text;     // the listing line as the report shows it
  std::string_view address;  // empty when the line carries none it holds
};

// A line of a work file split into its text and its address.
inline CarryingLine SplitCarriedAddress(std::string_view line) {
  const std::size_t mark = line.rfind(kAddressMark);
  if (mark == std::string_view::npos) {
    return {line, {}};
  }
  const std::string_view text = line.substr(0, mark);
  const std::string_view numbers = line.substr(mark + 1);
  const auto begin = util::LeadingDigits(numbers, util::kMaxRunDigits);
  if (!begin || begin->length + 1 >= numbers.size() || numbers[begin->length] != ' ') {
    return {text, {}};
  }
  const auto length = util::DigitsValue(numbers.substr(begin->length + 1), util::kMaxRunDigits);
  if (!length || begin->value > text.size() || *length > text.size() - begin->value) {
    return {text, {}};
  }
  return {text, text.substr(begin->value, *length)};
}

}  // namespace rosta::model
