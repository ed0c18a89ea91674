#include "convert/listing_line.h"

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

ListedFields TakeListedFields(std::string_view rest, const run::RunOptions& options) {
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

// The text, blanks up to the width (a negative width adds none), and the
// blank that ends every column.
void AppendColumn(std::string& line, std::string_view text, int width, Quotes quotes) {
  AppendFieldText(line, text, quotes);
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    line.append(static_cast<std::size_t>(width) - text.size(), ' ');
  }
  line += ' ';
}

void AppendLetterColumn(std::string& line, char letter, const NodeEntry& entry,
                        const ListedFields& fields, const run::RunOptions& options) {
  switch (letter) {
    case 'A':
      AppendColumn(line, entry.address, options.addressWidth, Quotes::kKeep);
      break;
    case 'B':
      AppendColumn(line, entry.name, options.bbsNameWidth, Quotes::kBlank);
      break;
    case 'L':
      AppendColumn(line, fields.location, options.locationWidth, Quotes::kBlank);
      break;
    case 'O':
      AppendColumn(line, fields.operatorName, options.operatorWidth, Quotes::kBlank);
      break;
    case 'T':
      AppendColumn(line, fields.telephone, options.phoneWidth, Quotes::kKeep);
      break;
    case 'V':
      AppendColumn(line, fields.speed.speed, 0, Quotes::kKeep);
      break;
    default:  // not a column letter: adds nothing
      break;
  }
}

void AppendServiceMarkers(std::string& line, const ModemSpeed& speed) {
  if (speed.fax) {
    line += " FAX";
  }
  if (speed.qwk) {
    line += " QWK";
  }
  if (speed.plk) {
    line += " PLK";
  }
}

}  // namespace

std::string_view ColumnLetters(const std::string& columnOrder) {
  return columnOrder.empty() ? kDefaultColumnLetters : std::string_view(columnOrder).substr(1);
}

void ComposeListingLine(const NodeEntry& entry, const run::RunOptions& options, std::string& line) {
  const ListedFields fields = TakeListedFields(entry.rest, options);
  line.clear();
  for (const char letter : ColumnLetters(options.columnOrder)) {
    AppendLetterColumn(line, letter, entry, fields, options);
  }
  if (!options.skipSpecialFlags) {
    AppendServiceMarkers(line, fields.speed);
  }
}

void BuildListingLine(const NodeEntry& entry, Conversion& conversion) {
  ComposeListingLine(entry, conversion.options, conversion.listingLine);
  conversion.workFile.WriteLine(conversion.listingLine, loc::kWriteListingLine);
}

}  // namespace rosta::convert
