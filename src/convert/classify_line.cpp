#include "convert/classify_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/fields.h"
#include "convert/listing_line.h"
#include "convert/modem_speed.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::convert {
namespace {

// Which part of the position an entry's number field stands for.
enum class NumberRole { kNode, kNet, kZone, kPoint };

struct KindRule {
  std::string_view keyword;  // compared exactly, as many characters as it has
  std::size_t removed;       // the keyword and the character after it
  FailureLocation removalStep;
  NumberRole role;
  bool model::RunOptions::*skip;  // the kind filter; null when the kind is always listed
  // Marked kinds take and mark their name before their filter applies; the
  // others are filtered before their name is taken.
  std::string_view marker;
  FailureLocation nameCutStep;
};

using model::RunOptions;

// A node line begins with its comma, so removing it never fails.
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

// Up to eight bytes as one number, the first byte lowest: a line's first
// bytes are compared with a keyword at once, under the mask of the keyword's
// bytes. Past the end of a short line the bytes are 0, which no keyword
// holds.
struct FirstBytes {
  std::uint64_t bytes = 0;
  std::uint64_t mask = 0;
};

constexpr std::size_t kFirstBytes = sizeof(std::uint64_t);

constexpr FirstBytes FirstBytesOf(std::string_view text) {
  FirstBytes first;
  for (std::size_t i = 0; i < std::min(text.size(), kFirstBytes); ++i) {
    first.bytes |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    first.mask |= std::uint64_t{0xFF} << (8 * i);
  }
  return first;
}

std::uint64_t FirstBytesOfLine(std::string_view line) {
  if constexpr (std::endian::native == std::endian::little) {
    if (line.size() >= kFirstBytes) {
      std::uint64_t bytes;
      std::memcpy(&bytes, line.data(), kFirstBytes);
      return bytes;
    }
  }
  return FirstBytesOf(line).bytes;
}

static_assert(std::ranges::all_of(kKindRules, [](const KindRule& rule) {
  return rule.keyword.size() <= kFirstBytes;
}));

constexpr auto kKeywordBytes = [] {
  std::array<FirstBytes, kKindRules.size()> keywords{};
  for (std::size_t i = 0; i < kKindRules.size(); ++i) {
    keywords[i] = FirstBytesOf(kKindRules[i].keyword);
  }
  return keywords;
}();

// For each first byte, the first rule whose keyword begins with it, so that
// a line is compared with the keywords of its first byte alone.
constexpr auto kFirstRuleOfByte = [] {
  std::array<std::uint8_t, 256> first{};
  first.fill(static_cast<std::uint8_t>(kKindRules.size()));
  for (std::size_t i = kKindRules.size(); i-- > 0;) {
    first[static_cast<unsigned char>(kKindRules[i].keyword.front())] = static_cast<std::uint8_t>(i);
  }
  return first;
}();

const KindRule* FindKindRule(std::string_view line) {
  if (line.empty()) {
    return nullptr;
  }
  const std::uint64_t first = FirstBytesOfLine(line);
  for (std::size_t i = kFirstRuleOfByte[static_cast<unsigned char>(line.front())];
       i < kKindRules.size(); ++i) {
    if ((first & kKeywordBytes[i].mask) == kKeywordBytes[i].bytes) {
      return &kKindRules[i];
    }
  }
  return nullptr;
}

// Moves the position by the entry's number field and composes the entry's
// address. Every entry moves the position, whether it is listed or not.
void PlaceEntry(NumberRole role, std::string_view number, Conversion& conversion) {
  model::NetPosition& position = conversion.position;
  switch (role) {
    case NumberRole::kNode:
      // Room for the node in the position as it grows, so that giving it back
      // at the end cannot fail.
      if (number.size() > position.node.capacity()) {
        position.node.reserve(number.size());
      }
      conversion.address.PlaceNode(number, conversion.scanUnit);
      break;
    case NumberRole::kNet:
      AssignFieldText(position.net, number);
      conversion.address.PlaceNet(position.zone, position.net, "0");
      break;
    case NumberRole::kZone:
      AssignFieldText(position.zone, number);
      position.net = position.zone;
      conversion.address.PlaceNet(position.zone, position.net, "0");
      break;
    case NumberRole::kPoint:
      conversion.address.PlacePoint(number, conversion.scanUnit);
      break;
  }
}

bool SkippedByKind(const KindRule& rule, const RunOptions& options) {
  return rule.skip != nullptr && options.*rule.skip;
}

// The name as listed and the name field as the nodelist has it.
struct TakenName {
  std::string_view listed;
  std::string_view field;
};

// The name field, cut so that the name and its marker fit the name width.
// Its "_" become blanks as its column is written, so only a marked name is
// copied, to be followed by its marker.
TakenName TakeName(const KindRule& rule, FieldScan& fields, Conversion& conversion) {
  const int length = conversion.options.bbsNameWidth - static_cast<int>(rule.marker.size());
  const std::string_view field = fields.Take();
  const std::string_view name = util::CutText(field, length, rule.nameCutStep);
  if (rule.marker.empty()) {
    return {name, field};
  }
  conversion.name.assign(name);
  conversion.name += rule.marker;
  return {conversion.name, field};
}

bool MatchesAny(const std::vector<std::string>& prefixes, std::string_view address) {
  for (const std::string& prefix : prefixes) {
    if (address.starts_with(prefix)) {
      return true;
    }
  }
  return false;
}

// The exclusions always win; the inclusions only let an address past the net
// filter, so they are looked at only when it is on.
bool PassesAddressFilters(std::string_view address, const RunOptions& options) {
  // Most runs exclude nothing: no call for an empty list.
  if (!options.excludeList.empty() && MatchesAny(options.excludeList, address)) {
    return false;
  }
  if (!options.netFilterOn) {
    return true;
  }
  return MatchesAny(options.includeList, address) || address.starts_with(options.netFilter);
}

// One scan of the line's bytes finds the commas of every field, from the
// number to the flags the listing line reads.
void ConvertEntry(const KindRule& rule, std::string_view line, Conversion& conversion) {
  if (line.size() < rule.removed) {
    Raise(failure_type::kImpossibleLength, rule.removalStep);
  }
  FieldScan fields(line.substr(rule.removed), conversion.scanUnit, ServiceFlagEnds());
  PlaceEntry(rule.role, fields.Take(), conversion);
  const bool marked = !rule.marker.empty();
  if (!marked && SkippedByKind(rule, conversion.options)) {
    return;
  }
  const TakenName name = TakeName(rule, fields, conversion);
  if (marked && SkippedByKind(rule, conversion.options)) {
    return;
  }
  const std::string_view address = conversion.address.Text();
  if (!PassesAddressFilters(address, conversion.options)) {
    return;
  }
  BuildListingLine(NodeEntry{address, name.listed, fields.Rest(), name.field, line}, fields,
                   conversion);
}

}  // namespace

Conversion::Conversion(const model::RunOptions& runOptions, model::NetPosition& netPosition,
                       platform::TextWriter& openWorkFile)
    : options(runOptions),
      position(netPosition),
      workFile(openWorkFile),
      columnPlan(PlanColumns(runOptions)) {
  address.PlaceNet(position.zone, position.net, position.node);
}

// The position's node has room for every node of the conversion, so this
// allocates nothing.
Conversion::~Conversion() {
  position.node = address.Node();
}

LineStart StartOf(std::string_view line) {
  if (line.starts_with(';')) {
    return LineStart::kListsNothing;
  }
  const KindRule* rule = FindKindRule(line);
  if (rule == nullptr) {
    return LineStart::kListsNothing;
  }
  return rule->role == NumberRole::kZone ? LineStart::kZone : LineStart::kOtherEntry;
}

bool SetsTheNet(std::string_view line) {
  const KindRule* rule = FindKindRule(line);
  return rule != nullptr && (rule->role == NumberRole::kNet || rule->role == NumberRole::kZone);
}

std::optional<std::string> ZoneOfLine(std::string_view zoneLine) {
  const KindRule* rule = FindKindRule(zoneLine);
  if (rule == nullptr || rule->role != NumberRole::kZone || zoneLine.size() < rule->removed) {
    return std::nullopt;
  }
  std::string_view rest = zoneLine.substr(rule->removed);
  try {
    std::string zone;
    AssignFieldText(zone, TakeField(rest));
    return zone;
  } catch (const Failure&) {
    return std::nullopt;  // the line fails the conversion that meets it
  }
}

bool ClassifyLine(std::string_view line, Conversion& conversion) {
  if (line.starts_with(';')) {
    return true;
  }
  const KindRule* rule = FindKindRule(line);
  if (rule == nullptr) {
    return false;
  }
  ConvertEntry(*rule, line, conversion);
  return true;
}

}  // namespace rosta::convert
