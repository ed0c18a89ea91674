#include "convert/listing_line.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "convert/bounded_lines.h"
#include "convert/classify_line.h"
#include "convert/fields.h"
#include "convert/internet_address.h"
#include "convert/modem_speed.h"
#include "model/columns.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::convert {
namespace {

// The fields of the rest of the line that the columns show, cut to their
// widths; still views into the line.
struct ListedFields {
  std::string_view location;
  std::string_view operatorName;
  std::string_view telephone;
  ModemSpeed speed;
  InternetText internet;  // only made while the order shows it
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

ListedFields TakeListedFields(const NodeEntry& entry, const model::RunOptions& options) {
  std::string_view rest = entry.rest;
  ListedFields fields;
  fields.location = util::CutText(TakeField(rest), options.locationWidth, loc::kCutLocation);
  fields.operatorName = util::CutText(TakeField(rest), options.operatorWidth, loc::kCutOperator);
  std::string_view telephone = TakeField(rest);
  if (options.stripPhonePrefix) {
    telephone = StripPhonePrefix(telephone);
  }
  fields.telephone = util::CutText(telephone, options.phoneWidth, loc::kCutTelephone);
  fields.speed = DeriveSpeed(rest);
  if (model::ShowsField(options.columnOrder, model::ColumnField::kInternet)) {
    fields.internet = InternetText(FindInternetAddress(rest, entry.systemName),
                                   options.internetWidth, loc::kCutInternet);
  }
  return fields;
}

// One column of the line: its text as the nodelist has it, the width it is
// padded to (a negative width adds no blanks), and how its quotes are shown.
struct ListedColumn {
  std::string_view text;
  int width;
  Quotes quotes;
};

std::string_view FieldText(model::ColumnField field, const NodeEntry& entry,
                           const ListedFields& fields) {
  switch (field) {
    case model::ColumnField::kAddress:
      return entry.address;
    case model::ColumnField::kName:
      return entry.name;
    case model::ColumnField::kLocation:
      return fields.location;
    case model::ColumnField::kOperator:
      return fields.operatorName;
    case model::ColumnField::kTelephone:
      return fields.telephone;
    case model::ColumnField::kSpeed:
      return fields.speed.speed;
    case model::ColumnField::kInternet:
      return fields.internet.View();
  }
  return {};
}

// The entry's column of every row of the table, by row. Made once a line from
// the constant table, so that each letter of the order costs one look-up of
// its row and nothing else.
using ListedColumns = std::array<ListedColumn, model::kColumns.size()>;

ListedColumns ListColumns(const NodeEntry& entry, const ListedFields& fields,
                          const model::RunOptions& options) {
  ListedColumns listed;
  for (std::size_t row = 0; row < model::kColumns.size(); ++row) {
    const model::Column& column = model::kColumns[row];
    listed[row] = {FieldText(column.field, entry, fields),
                   column.width != nullptr ? options.*column.width : 0,
                   column.blanksQuotes ? Quotes::kBlank : Quotes::kKeep};
  }
  return listed;
}

// The characters the column takes in the line: its text, the blanks up to
// its width, and the blank that ends every column.
std::size_t ColumnSpan(const ListedColumn& column) {
  const std::size_t width = column.width > 0 ? static_cast<std::size_t>(column.width) : 0;
  return std::max(column.text.size(), width) + 1;
}

// Calls `visit` with the column of each letter of the order, in the order's
// sequence; a character that is no column's letter adds nothing.
template <typename Visit>
void ForEachOrderedColumn(std::string_view letters, const ListedColumns& columns, Visit visit) {
  for (const char letter : letters) {
    if (const std::size_t row = model::ColumnRow(letter); row != model::kNoColumn) {
      visit(columns[row]);
    }
  }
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
  const std::string_view letters = model::ColumnLetters(options.columnOrder);
  const std::array<std::string_view, 3> markers =
      ServiceMarkers(fields.speed, !options.skipSpecialFlags);
  const ListedColumns columns = ListColumns(entry, fields, options);
  std::size_t length = 0;
  ForEachOrderedColumn(letters, columns,
                       [&length](const ListedColumn& column) { length += ColumnSpan(column); });
  for (const std::string_view marker : markers) {
    length += marker.size();
  }
  CheckListingLineLength(length);
  line.assign(length, ' ');
  char* out = line.data();
  ForEachOrderedColumn(letters, columns, [&out](const ListedColumn& column) {
    CopyFieldText(out, column.text, column.quotes);
    out += ColumnSpan(column);
  });
  for (const std::string_view marker : markers) {
    out = std::copy(marker.begin(), marker.end(), out);
  }
}

}  // namespace

void ComposeListingLine(const NodeEntry& entry, const model::RunOptions& options,
                        std::string& line) {
  ComposeInto(line, entry, TakeListedFields(entry, options), options);
}

void BuildListingLine(const NodeEntry& entry, Conversion& conversion) {
  ComposeListingLine(entry, conversion.options, conversion.listingLine);
  conversion.workFile.WriteLine(conversion.listingLine, loc::kWriteListingLine);
}

}  // namespace rosta::convert
