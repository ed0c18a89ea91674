#include "convert/listing_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "convert/bounded_lines.h"
#include "convert/classify_line.h"
#include "convert/fields.h"
#include "convert/internet_address.h"
#include "convert/modem_speed.h"
#include "model/carried_address.h"
#include "model/columns.h"
#include "model/listing_details.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::convert {
namespace {

std::string_view StripPhonePrefix(std::string_view telephone) {
  if (telephone.starts_with('+')) {
    telephone.remove_prefix(1);
  }
  if (telephone.starts_with("1-")) {
    telephone.remove_prefix(2);
  }
  return telephone;
}

// The internet address is not among the texts yet: it is composed in room
// of its own, from the flags, only while a column shows it.
struct ListedFields {
  ListedTexts texts;
  ServiceFlags shownFlags;  // none when the service markers are not shown
  std::string_view flags;   // the speed field and the flags
};

ServiceFlags FlagsOf(const ModemSpeed& speed) {
  return {static_cast<std::uint8_t>((speed.fax ? ServiceFlags::kFax : 0) |
                                    (speed.qwk ? ServiceFlags::kQwk : 0) |
                                    (speed.plk ? ServiceFlags::kPlk : 0))};
}

// Takes the fields in the line's order, so a missing field fails before the
// cut of a later one. The speed is worked out only for a line that shows it,
// the flags only for a line that shows their markers. Built from locals and
// returned whole, so that nothing is made twice.
ListedFields TakeListedFields(const NodeEntry& entry, FieldScan& rest,
                              const model::RunOptions& options, const ColumnPlan& plan) {
  const std::string_view location =
      util::CutText(rest.Take(), options.locationWidth, loc::kCutLocation);
  const std::string_view operatorName =
      util::CutText(rest.Take(), options.operatorWidth, loc::kCutOperator);
  std::string_view telephone = rest.Take();
  if (options.stripPhonePrefix) {
    telephone = StripPhonePrefix(telephone);
  }
  telephone = util::CutText(telephone, options.phoneWidth, loc::kCutTelephone);
  const bool showsMarkers = !options.skipSpecialFlags;
  const std::string_view flags = rest.Rest();
  if (plan.showsSpeed) {
    const ModemSpeed speed = DeriveSpeed(flags);
    return {{entry.address, entry.name, location, operatorName, telephone, speed.speed, {}},
            showsMarkers ? FlagsOf(speed) : ServiceFlags{},
            flags};
  }
  return {{entry.address, entry.name, location, operatorName, telephone, {}, {}},
          showsMarkers ? ReadServiceFlags(rest) : ServiceFlags{},
          flags};
}

std::string_view ListedTexts::*TextOf(model::ColumnField field) {
  switch (field) {
    case model::ColumnField::kAddress:
      return &ListedTexts::address;
    case model::ColumnField::kName:
      return &ListedTexts::name;
    case model::ColumnField::kLocation:
      return &ListedTexts::location;
    case model::ColumnField::kOperator:
      return &ListedTexts::operatorName;
    case model::ColumnField::kTelephone:
      return &ListedTexts::telephone;
    case model::ColumnField::kSpeed:
      return &ListedTexts::speed;
    case model::ColumnField::kInternet:
      return &ListedTexts::internet;
  }
  return nullptr;
}

// The markers that end the line, in their fixed order, each shown when its
// flag is on.
struct ServiceMarker {
  std::uint8_t flag;
  std::string_view text;
};

constexpr std::array<ServiceMarker, 3> kServiceMarkers{{
    {ServiceFlags::kFax, " FAX"},
    {ServiceFlags::kQwk, " QWK"},
    {ServiceFlags::kPlk, " PLK"},
}};

constexpr std::size_t kMarkerCombinations = std::size_t{1} << kServiceMarkers.size();
constexpr std::size_t kLongestMarkers = 12;

// The markers of every combination of flags, worked out when the program is
// built, so that a line takes its markers in one piece.
struct ShownMarkers {
  std::array<char, kLongestMarkers> text{};
  std::size_t size = 0;

  std::string_view View() const { return {text.data(), size}; }
};

constexpr auto kMarkersOfFlags = [] {
  std::array<ShownMarkers, kMarkerCombinations> combinations{};
  for (std::size_t bits = 0; bits < kMarkerCombinations; ++bits) {
    ShownMarkers& shown = combinations[bits];
    for (const ServiceMarker& marker : kServiceMarkers) {
      if ((bits & marker.flag) != 0) {
        std::ranges::copy(marker.text,
                          shown.text.begin() + static_cast<std::ptrdiff_t>(shown.size));
        shown.size += marker.text.size();
      }
    }
  }
  return combinations;
}();
static_assert(kMarkersOfFlags.back().size == kLongestMarkers);

std::string_view MarkersOf(ServiceFlags flags) {
  return kMarkersOfFlags[flags.bits].View();
}

// Everything the line shows and its length, known before a byte of it is
// written, so that it can be written in place and nothing fails on the way.
class ListingLayout {
 public:
  ListingLayout(const NodeEntry& entry, FieldScan& rest, const model::RunOptions& options,
                const ColumnPlan& plan, ScanUnit unit)
      : fields_(TakeListedFields(entry, rest, options, plan)), plan_(plan) {
    // Nothing after the internet column's cut can fail, so it may come last.
    if (plan_.showsInternet) {
      fields_.texts.internet =
          internet_
              .emplace(FindInternetAddress(fields_.flags, entry.systemName, unit),
                       options.internetWidth, loc::kCutInternet)
              .View();
    }
    for (const PlannedColumn& column : plan_.columns) {
      length_ += Span(column);
    }
    length_ += MarkersOf(fields_.shownFlags).size();
    CheckListingLineLength(length_);
  }

  // The texts are views into the layout's own room.
  ListingLayout(const ListingLayout&) = delete;
  ListingLayout& operator=(const ListingLayout&) = delete;

  std::size_t Length() const { return length_; }

  // Calls use(text) for the text of each column of the written line, in
  // order, without its padding.
  template <class Use>
  void ForEachColumnText(std::string_view line, Use&& use) const {
    std::size_t begin = 0;
    for (const PlannedColumn& column : plan_.columns) {
      use(line.substr(begin, Text(column).size()));
      begin += Span(column);
    }
  }

  // The first address column of the line, which the plan holds.
  model::AddressSpan Address() const {
    std::size_t begin = 0;
    for (const PlannedColumn& column : plan_.columns) {
      if (column.text == &ListedTexts::address) {
        break;
      }
      begin += Span(column);
    }
    return {begin, fields_.texts.address.size()};
  }

  // The line is first made of blanks at its full length, so the padding and
  // the blank after each column are already in place; only the texts are
  // copied in, as their columns list them.
  void WriteInto(char* line, ScanUnit unit) const {
    std::fill_n(line, length_, ' ');
    char* out = line;
    for (const PlannedColumn& column : plan_.columns) {
      CopyListed(out, Text(column), column.quotes == Quotes::kBlank, unit);
      out += Span(column);
    }
    // Most lines show none: no copy for them.
    if (const std::string_view markers = MarkersOf(fields_.shownFlags); !markers.empty()) {
      std::copy(markers.begin(), markers.end(), out);
    }
  }

 private:
  std::string_view Text(const PlannedColumn& column) const { return fields_.texts.*column.text; }

  // The text, the blanks up to the width and the blank that ends every column.
  std::size_t Span(const PlannedColumn& column) const {
    return std::max(Text(column).size(), column.width) + 1;
  }

  ListedFields fields_;
  // Room for the internet column's text, made only while a column shows it.
  std::optional<InternetText> internet_;
  const ColumnPlan& plan_;
  std::size_t length_ = 0;
};

// The entry's address, the text of each column as the line lists it, and the
// entry as its nodelist has it.
void WriteDetails(const NodeEntry& entry, const ListingLayout& layout, std::string_view line,
                  Conversion& conversion) {
  std::string& details = conversion.detailsLine;
  details.clear();
  model::AppendDetailsField(details, entry.address);
  layout.ForEachColumnText(
      line, [&details](std::string_view text) { model::AppendDetailsField(details, text); });
  model::AppendDetailsField(details, entry.line);
  conversion.details->WriteLine(details, loc::kWriteListingDetails);
}

}  // namespace

ColumnPlan PlanColumns(const model::RunOptions& options) {
  ColumnPlan plan;
  for (const char letter : model::ColumnLetters(options.columnOrder)) {
    const model::Column* column = model::ColumnOfLetter(letter);
    if (column == nullptr) {
      continue;  // a character that is no column's letter adds nothing
    }
    const int width = column->width != nullptr ? options.*column->width : 0;
    plan.columns.push_back({TextOf(column->field), static_cast<std::size_t>(std::max(width, 0)),
                            column->blanksQuotes ? Quotes::kBlank : Quotes::kKeep});
    plan.showsSpeed = plan.showsSpeed || column->field == model::ColumnField::kSpeed;
    plan.showsInternet = plan.showsInternet || column->field == model::ColumnField::kInternet;
  }
  plan.carriesAddress = model::CarriesAddresses(options);
  return plan;
}

void ComposeListingLine(const NodeEntry& entry, const model::RunOptions& options,
                        std::string& line) {
  const ColumnPlan plan = PlanColumns(options);
  FieldScan rest(entry.rest, FastestScanUnit(), ServiceFlagEnds());
  const ListingLayout layout(entry, rest, options, plan, FastestScanUnit());
  line.resize(layout.Length());
  layout.WriteInto(line.data(), FastestScanUnit());
}

void BuildListingLine(const NodeEntry& entry, Conversion& conversion) {
  FieldScan rest(entry.rest, conversion.scanUnit, ServiceFlagEnds());
  BuildListingLine(entry, rest, conversion);
}

void BuildListingLine(const NodeEntry& entry, FieldScan& fields, Conversion& conversion) {
  const ListingLayout layout(entry, fields, conversion.options, conversion.columnPlan,
                             conversion.scanUnit);
  // While the changed systems are to be paired, the line carries its address.
  std::optional<model::CarriedAddress> address;
  std::string_view carried;
  if (conversion.columnPlan.carriesAddress) {
    carried = address.emplace(layout.Address()).View();
  }
  const std::size_t length = layout.Length() + carried.size();
  char* const line = conversion.workFile.LineRoom(length, loc::kWriteListingLine);
  layout.WriteInto(line, conversion.scanUnit);
  std::copy(carried.begin(), carried.end(), line + layout.Length());
  if (conversion.records != nullptr) {
    conversion.records->Add({line, length});
  }
  if (conversion.details != nullptr) {
    WriteDetails(entry, layout, {line, layout.Length()}, conversion);
  }
}

}  // namespace rosta::convert
