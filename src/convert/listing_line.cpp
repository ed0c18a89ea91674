#include "convert/listing_line.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "convert/classify_line.h"
#include "convert/fields.h"
#include "convert/modem_speed.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::convert {
namespace {

constexpr std::string_view kDefaultColumnLetters = "ABL";

// The fields of the rest of the line that the columns show, cut to their
// widths; still views into the line.
struct ListedFields {
  std::string_view location;
  std::string_view operatorName;
  std::string_view telephone;
  ModemSpeed speed;
};

std::string_view StripPhonePrefix(std::string_view telephone) {
  if (telephone.starts_with('+')) {
    telephone.remove_prefix(1);
  }
  if (telephone.starts_with("1-")) {
    telephone.remove_prefix(2);
  }
  return telephone;
}

ListedFields TakeListedFields(std::string_view rest, const model::RunOptions& options) {
  ListedFields fields;
  fields.location = util::CutText(TakeField(rest), options.locationWidth, loc::kCutLocation);
  fields.operatorName = util::CutText(TakeField(rest), options.operatorWidth, loc::kCutOperator);
  std::string_view telephone = TakeField(rest);
  if (options.stripPhonePrefix) {
    telephone = StripPhonePrefix(telephone);
  }
  fields.telephone = util::CutText(telephone, options.phoneWidth, loc::kCutTelephone);
  fields.speed = DeriveSpeed(rest);
  return fields;
}

// One column of the line: its text as the nodelist has it, the width it is
// padded to (a negative width adds no blanks), and how its quotes are shown.
struct Column {
  std::string_view text;
  int width = 0;
  Quotes quotes = Quotes::kKeep;
  bool present = false;  // false for a letter that is not a column's
};

Column ColumnOfLetter(char letter, const NodeEntry& entry, const ListedFields& fields,
                      const model::RunOptions& options) {
  switch (letter) {
    case 'A':
      return {entry.address, options.addressWidth, Quotes::kKeep, true};
    case 'B':
      return {entry.name, options.bbsNameWidth, Quotes::kBlank, true};
    case 'L':
      return {fields.location, options.locationWidth, Quotes::kBlank, true};
    case 'O':
      return {fields.operatorName, options.operatorWidth, Quotes::kBlank, true};
    case 'T':
      return {fields.telephone, options.phoneWidth, Quotes::kKeep, true};
    case 'V':
      return {fields.speed.speed, 0, Quotes::kKeep, true};
    default:
      return {};
  }
}

// The characters the column takes in the line: its text, the blanks up to
// its width, and the blank that ends every column.
std::size_t ColumnSpan(const Column& column) {
  if (!column.present) {
    return 0;
  }
  const std::size_t width = column.width > 0 ? static_cast<std::size_t>(column.width) : 0;
  return std::max(column.text.size(), width) + 1;
}

// The markers that end the line, in their fixed order; empty where the flag is
// off or the markers are not shown.
std::array<std::string_view, 3> ServiceMarkers(const ModemSpeed& speed, bool shown) {
  const auto marker = [shown](bool flag, std::string_view text) {
    return shown && flag ? text : std::string_view();
  };
  return {marker(speed.fax, " FAX"), marker(speed.qwk, " QWK"), marker(speed.plk, " PLK")};
}

// The line is first made of blanks at its full length, so the padding and the
// blank after each column are already in place; only the texts are copied in.
void ComposeInto(std::string& line, const NodeEntry& entry, const ListedFields& fields,
                 const model::RunOptions& options) {
  const std::string_view letters = ColumnLetters(options.columnOrder);
  const std::array<std::string_view, 3> markers =
      ServiceMarkers(fields.speed, !options.skipSpecialFlags);
  std::size_t length = 0;
  for (const char letter : letters) {
    length += ColumnSpan(ColumnOfLetter(letter, entry, fields, options));
  }
  for (const std::string_view marker : markers) {
    length += marker.size();
  }
  line.assign(length, ' ');
  char* out = line.data();
  for (const char letter : letters) {
    const Column column = ColumnOfLetter(letter, entry, fields, options);
    CopyFieldText(out, column.text, column.quotes);
    out += ColumnSpan(column);
  }
  for (const std::string_view marker : markers) {
    out = std::copy(marker.begin(), marker.end(), out);
  }
}

}  // namespace

std::string_view ColumnLetters(const std::string& columnOrder) {
  return columnOrder.empty() ? kDefaultColumnLetters : std::string_view(columnOrder).substr(1);
}

void ComposeListingLine(const NodeEntry& entry, const model::RunOptions& options,
                        std::string& line) {
  ComposeInto(line, entry, TakeListedFields(entry.rest, options), options);
}

void BuildListingLine(const NodeEntry& entry, Conversion& conversion) {
  ComposeListingLine(entry, conversion.options, conversion.listingLine);
  conversion.workFile.WriteLine(conversion.listingLine, loc::kWriteListingLine);
}

}  // namespace rosta::convert
