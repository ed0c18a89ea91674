/*
 * Converts one nodelist line in a plain way, with ordinary strings and a copy at each step, to the
 * listing line it should give. ConvertLine picks a rule by the keyword at the start of the line;
 * ConvertEntry reads the number, updates the position, applies skips and filters and takes the
 * name; ListingLine lays out the columns. The fields are taken from the front of one shrinking
 * view, so their order is fixed. The position passes from line to line, so lines must be given in
 * nodelist order.
 */
#include "reference_conversion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "convert/internet_address.h"
#include "model/columns.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::convert::reference {
namespace {

using model::RunOptions;

// Says which part of the position the entry's number sets; a point's number sets none and goes
// into that entry's address alone.
enum class NumberRole { kNode, kNet, kZone, kPoint };

// How one kind of entry is read. The length to remove covers the keyword and the character after
// it, so Hold takes 5; for the unnamed kind the comma is itself the keyword. A null skip means
// that no option leaves the kind out.
struct KindRule {
  std::string_view keyword;
  std::size_t removed;
  FailureLocation removalStep;
  NumberRole role;
  bool RunOptions::*skip;
  std::string_view marker;  // a marked kind takes its name before its filter
  FailureLocation nameCutStep;
};

// The first keyword that starts the line wins. No keyword here is the start of another, so the
// order of the rows does not change the result; a new one such as Ho would make it matter.
constexpr std::array kKindRules{
    KindRule{",", 1, loc::kUnnamedStep, NumberRole::kNode, nullptr, "", loc::kCutEntryName},
    KindRule{"Hold", 5, loc::kRemoveHold, NumberRole::kNode, &RunOptions::skipHold, " (Hold)",
             loc::kCutHoldName},
    KindRule{"Hub", 4, loc::kRemoveHub, NumberRole::kNode, &RunOptions::skipAdmin, "",
             loc::kCutEntryName},
    KindRule{"Host", 5, loc::kRemoveHost, NumberRole::kNet, &RunOptions::skipAdmin, "",
             loc::kCutEntryName},
    KindRule{"Pvt", 4, loc::kRemovePvt, NumberRole::kNode, &RunOptions::skipPrivate, " (Pvt)",
             loc::kCutPvtName},
    KindRule{"Down", 5, loc::kRemoveDown, NumberRole::kNode, &RunOptions::skipDown, " (Down)",
             loc::kCutDownName},
    KindRule{"Region", 7, loc::kRemoveRegion, NumberRole::kNet, &RunOptions::skipAdmin, "",
             loc::kCutEntryName},
    KindRule{"Zone", 5, loc::kRemoveZone, NumberRole::kZone, &RunOptions::skipAdmin, "",
             loc::kCutEntryName},
    KindRule{"Point", 6, loc::kRemovePoint, NumberRole::kPoint, &RunOptions::skipPoints, "",
             loc::kCutEntryName},
};

// Moves the view past the comma, so the next call reads the next field: New_York,Op, gives New
// York and leaves Op, behind. An empty field is fine, but a field without a comma fails and leaves
// the view as it was.
std::string TakeField(std::string_view& rest) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    Raise(failure_type::kImpossibleLength, loc::kTakeField);
  }
  std::string field(rest.substr(0, comma));
  std::replace(field.begin(), field.end(), '_', ' ');
  rest.remove_prefix(comma + 1);
  return field;
}

std::string Cut(const std::string& text, int length, FailureLocation step) {
  return std::string(util::CutText(text, length, step));
}

// The point is compared as text, so exactly 0 is left out: 2:320/5 with point 7 gives 2:320/5.7.
std::string ComposeAddress(const model::NetPosition& position, const std::string& point) {
  std::string address = position.zone + ":" + position.net + "/" + position.node;
  if (point != "0") {
    address += "." + point;
  }
  return address;
}

// These are plain text prefixes: 2:320/9 also matches 2:320/90, and an empty prefix matches any
// address.
bool MatchesAny(const std::vector<std::string>& prefixes, const std::string& address) {
  return std::ranges::any_of(
      prefixes, [&](const std::string& prefix) { return address.starts_with(prefix); });
}

// Exclusion is asked first and wins over inclusion, and inclusion wins over the net filter. With
// the filter 2: and 1:153/ included, 1:153/5 passes although it lies outside the filter.
bool PassesAddressFilters(const std::string& address, const RunOptions& options) {
  if (MatchesAny(options.excludeList, address)) {
    return false;
  }
  if (MatchesAny(options.includeList, address)) {
    return true;
  }
  return !options.netFilterOn || address.starts_with(options.netFilter);
}

struct Speed {
  std::string text;
  bool fax = false;
  bool qwk = false;
  bool plk = false;
};

// The speed table row by row: a speed (0 for a flag) and how it acts.
struct SpeedRow {
  std::string_view field;
  int speed;
  // An outright row sets the speed even when that lowers it; the others count only when they are
  // higher than the speed so far.
  bool outright;
};

constexpr std::array kSpeedRows{
    SpeedRow{"1200", 1200, true},   SpeedRow{"2400", 2400, true},    SpeedRow{"4800", 4800, true},
    SpeedRow{"9600", 9600, false},  SpeedRow{"V32", 9600, false},    SpeedRow{"HST", 16800, false},
    SpeedRow{"H14", 16800, false},  SpeedRow{"V32B", 14400, false},  SpeedRow{"V32b", 14400, false},
    SpeedRow{"H16", 16800, false},  SpeedRow{"H96", 9600, false},    SpeedRow{"ZYX", 19200, false},
    SpeedRow{"VFC", 28800, false},  SpeedRow{"V34", 28800, false},   SpeedRow{"PEP", 19200, false},
    SpeedRow{"CSP", 14400, false},  SpeedRow{"V32T", 21600, false},  SpeedRow{"V32t", 21600, false},
    SpeedRow{"V34+", 33600, false}, SpeedRow{"UV34+", 33600, false},
};

// Speed and flags carry over from field to field. After V34 has set 28800, V32B leaves it there,
// 2400 drops it to 2400, and a later H96 raises it to 9600.
void ExamineSpeedField(std::string_view field, int& speed, Speed& result) {
  result.fax = result.fax || field == "FAX" || field == "UFAX";
  result.qwk = result.qwk || field == "UQWK";
  result.plk = result.plk || field == "UPLK";
  for (const SpeedRow& row : kSpeedRows) {
    if (row.field == field) {
      speed = row.outright ? row.speed : std::max(speed, row.speed);
    }
  }
}

Speed DeriveSpeed(std::string_view remainder) {
  Speed result;
  int speed = 0;
  if (!remainder.empty()) {
    std::size_t begin = 0;
    for (std::size_t comma; (comma = remainder.find(',', begin)) != std::string_view::npos;
         begin = comma + 1) {
      ExamineSpeedField(remainder.substr(begin, comma - begin), speed, result);
    }
    // The last field has no comma after it, so the loop leaves it to this call; after a closing
    // comma it is empty and matches nothing.
    ExamineSpeedField(remainder.substr(begin), speed, result);
  }
  // From 10000 up the speed is shown in thousands with one decimal: 14400 gives 14, then 144 % 10
  // = 4, so 14.4. A speed of 9600 is written whole, and zero leaves the text empty.
  if (speed > 9999) {
    result.text = std::to_string(speed / 1000) + "." + std::to_string(speed / 100 % 10);
  } else if (speed > 0) {
    result.text = std::to_string(speed);
  }
  return result;
}

// The plus has to go first, or the 1- behind it would not be at the start: +1-613 becomes 613. A
// plus that follows the 1- stays.
std::string StripPhonePrefix(std::string telephone) {
  if (telephone.starts_with('+')) {
    telephone.erase(0, 1);
  }
  if (telephone.starts_with("1-")) {
    telephone.erase(0, 2);
  }
  return telephone;
}

// The size is compared as an int, so a negative width pads nothing; as an unsigned number it would
// be huge. Longer text is returned whole.
std::string Padded(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) {
    text.resize(static_cast<std::size_t>(width), ' ');
  }
  return text;
}

std::string BlankQuotes(std::string text) {
  std::replace(text.begin(), text.end(), '"', ' ');
  return text;
}

// Takes and cuts location, operator and telephone before looking at the column order, so a missing
// comma or a negative width fails even for a column that is not shown. The name arrives already
// cut and marked, while nameField is the uncut field, used for the internet address.
std::string ListingLine(const std::string& address, const std::string& name,
                        std::string_view nameField, std::string_view rest,
                        const RunOptions& options) {
  const std::string location = Cut(TakeField(rest), options.locationWidth, loc::kCutLocation);
  const std::string operatorName = Cut(TakeField(rest), options.operatorWidth, loc::kCutOperator);
  std::string telephone = TakeField(rest);
  // The prefix goes before the cut, so that it uses up none of the width: at width 5, +1-613-555
  // gives 613-5.
  if (options.stripPhonePrefix) {
    telephone = StripPhonePrefix(telephone);
  }
  telephone = Cut(telephone, options.phoneWidth, loc::kCutTelephone);
  const Speed speed = DeriveSpeed(rest);
  // Runs once for each letter shown, so the internet address is looked up and cut only when the
  // order asks for it.
  const auto column = [&](char letter) -> std::string {
    switch (letter) {
      case 'A':
        return Padded(address, options.addressWidth);
      case 'B':
        return Padded(BlankQuotes(name), options.bbsNameWidth);
      case 'L':
        return Padded(BlankQuotes(location), options.locationWidth);
      case 'O':
        return Padded(BlankQuotes(operatorName), options.operatorWidth);
      case 'T':
        return Padded(telephone, options.phoneWidth);
      case 'I':  // the address's own rules are tested on their own
        return Padded(std::string(InternetText(FindInternetAddress(rest, nameField),
                                               options.internetWidth, loc::kCutInternet)
                                      .View()),
                      options.internetWidth);
      // V ends here, as letters without a column are dropped before the call.
      default:
        return speed.text;
    }
  };
  std::string line;
  for (const char letter : model::ColumnLetters(options.columnOrder)) {
    if (model::ColumnOfLetter(letter) != nullptr) {
      line += column(letter) + " ";
    }
  }
  if (!options.skipSpecialFlags) {
    line += std::string(speed.fax ? " FAX" : "") + (speed.qwk ? " QWK" : "") +
            (speed.plk ? " PLK" : "");
  }
  return line;
}

// The position is updated before any skip or filter, so a Host that is left out still gives its
// net to the nodes after it.
std::optional<std::string> ConvertEntry(const KindRule& rule, std::string_view line,
                                        const RunOptions& options, model::NetPosition& position) {
  if (line.size() < rule.removed) {
    Raise(failure_type::kImpossibleLength, rule.removalStep);
  }
  std::string_view rest = line.substr(rule.removed);
  const std::string number = TakeField(rest);
  std::string point = "0";
  switch (rule.role) {
    case NumberRole::kNode:
      position.node = number;
      break;
    case NumberRole::kNet:
      position.net = number;
      position.node = "0";
      break;
    case NumberRole::kZone:
      position.zone = number;
      // A zone's number is its net as well, so Zone,2 has the address 2:2/0.
      position.net = number;
      position.node = "0";
      break;
    case NumberRole::kPoint:
      point = number;
      break;
  }
  const std::string address = ComposeAddress(position, point);
  const bool skipped = rule.skip != nullptr && options.*rule.skip;
  // An unmarked kind leaves before its name is read, so a missing name does no harm. A skipped
  // marked kind goes on, and can still fail on its name.
  if (rule.marker.empty() && skipped) {
    return std::nullopt;
  }
  // The marker counts towards the width: with 24 and the six characters of (Pvt) and its blank, 18
  // are left for the name. A width smaller than the marker gives a negative length.
  const int nameLength = options.bbsNameWidth - static_cast<int>(rule.marker.size());
  const std::string nameField = TakeField(rest);
  const std::string name = Cut(nameField, nameLength, rule.nameCutStep) + std::string(rule.marker);
  if (skipped || !PassesAddressFilters(address, options)) {
    return std::nullopt;
  }
  return ListingLine(address, name, nameField, rest, options);
}

}  // namespace

// A comment line is recognised but lists nothing, and an unknown keyword is not recognised. A
// Failure is returned in the outcome, with the line still recognised and the position keeping what
// was set before it.
LineOutcome ConvertLine(std::string_view line, const model::RunOptions& options,
                        model::NetPosition& position) {
  LineOutcome outcome;
  if (line.starts_with(';')) {
    outcome.recognised = true;
    return outcome;
  }
  const auto rule = std::ranges::find_if(
      kKindRules, [&](const KindRule& kind) { return line.starts_with(kind.keyword); });
  if (rule == kKindRules.end()) {
    return outcome;
  }
  outcome.recognised = true;
  try {
    outcome.listed = ConvertEntry(*rule, line, options, position);
  } catch (const Failure& failure) {
    outcome.failure = failure;
  }
  return outcome;
}

}  // namespace rosta::convert::reference
