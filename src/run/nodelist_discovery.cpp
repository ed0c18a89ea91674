#include "run/nodelist_discovery.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "run/error_trap.h"
#include "run/nodelist_check.h"
#include "util/failure_locations.h"

namespace rosta::run {

namespace {

constexpr std::array<int, 11> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
constexpr int kLeapYearEvery = 4;
// A file numbered further than this ahead of today is last year's.
constexpr int kDaysAheadOfToday = 7;
constexpr int kDaysPerYear = 365;
constexpr int kLastDayNumber = 366;
constexpr std::size_t kExtensionDigits = 3;
constexpr std::string_view kAnyExtension = ".*";

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The text after the name's last dot; nothing for a name without one.
std::optional<std::string_view> Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  return name.substr(dot + 1);
}

// The series' name, a dot and the digits of the pick: the drive and
// directory of the series stay, whatever the listing spelled.
std::string NodelistName(const std::string& inputBase, const NodelistPick& pick) {
  return inputBase + '.' + pick.extension;
}

const NodelistPick& PickOf(const NodelistPick& pick) {
  return pick;
}
const NodelistPick& PickOf(const DatedNodelist& dated) {
  return dated.pick;
}

// The first candidate of the greatest key and the first of the greatest key
// below it.
template <class Candidate, class Key>
NodelistPair GreatestTwo(const std::vector<Candidate>& candidates, Key key) {
  const Candidate* newest = nullptr;
  for (const Candidate& candidate : candidates) {
    if (newest == nullptr || key(candidate) > key(*newest)) {
      newest = &candidate;
    }
  }
  const Candidate* previous = nullptr;
  for (const Candidate& candidate : candidates) {
    if (newest != nullptr && key(candidate) < key(*newest) &&
        (previous == nullptr || key(candidate) > key(*previous))) {
      previous = &candidate;
    }
  }
  NodelistPair pair;
  if (newest != nullptr) {
    pair.newest = PickOf(*newest);
  }
  if (previous != nullptr) {
    pair.previous = PickOf(*previous);
  }
  return pair;
}

// The date a list's first line gives it, if any.
std::optional<util::ListDate> DateOfList(const std::string& name) {
  platform::TextReader list(name, loc::kOpenNodelistHeader);
  const util::NodelistHeader header = ReadListHeader(list, loc::kReadNodelistHeader);
  list.Close(loc::kReadNodelistHeader);
  return header.date;
}

std::vector<DatedNodelist> DatedCandidates(const std::string& inputBase,
                                           const std::vector<NodelistPick>& candidates) {
  std::vector<DatedNodelist> dated;
  for (const NodelistPick& candidate : candidates) {
    if (const auto date = DateOfList(NodelistName(inputBase, candidate))) {
      dated.push_back({candidate, *date});
    }
  }
  return dated;
}

// True when both lists are dated and the newest by day number is the older.
bool DatesContradict(const std::string& inputBase, const NodelistPair& pair) {
  const auto newest = DateOfList(NodelistName(inputBase, *pair.newest));
  const auto previous = newest ? DateOfList(NodelistName(inputBase, *pair.previous)) : std::nullopt;
  return previous && *newest < *previous;
}

}  // namespace

int DayOfYear(const platform::LocalTime& today) {
  int day = today.day;
  for (int month = 1; month < today.month; ++month) {
    day += kMonthLengths[month - 1];
  }
  if (today.month > 2 && today.year % kLeapYearEvery == 0) {
    ++day;
  }
  return day;
}

std::optional<int> ExtensionNumber(const std::string& fileName) {
  const std::optional<std::string_view> extension = Extension(fileName);
  if (!extension || extension->empty() || extension->size() > kExtensionDigits ||
      !AllDigits(*extension)) {
    return std::nullopt;
  }
  int day = 0;
  for (const char digit : *extension) {
    day = day * 10 + (digit - '0');
  }
  if (day < 1 || day > kLastDayNumber) {
    return std::nullopt;
  }
  return day;
}

int DayKey(int extensionNumber, int dayOfYear) {
  return extensionNumber > dayOfYear + kDaysAheadOfToday ? extensionNumber - kDaysPerYear
                                                         : extensionNumber;
}

std::vector<NodelistPick> SeriesCandidates(const std::vector<std::string>& names, int dayOfYear) {
  std::vector<NodelistPick> candidates;
  for (const std::string& name : names) {
    if (const std::optional<int> day = ExtensionNumber(name)) {
      candidates.push_back({*day, DayKey(*day, dayOfYear), std::string(*Extension(name))});
    }
  }
  return candidates;
}

NodelistPair ChooseNodelistPair(const std::vector<NodelistPick>& candidates) {
  return GreatestTwo(candidates, [](const NodelistPick& pick) { return pick.dayKey; });
}

NodelistPair ChooseNodelistPairByDates(const std::vector<DatedNodelist>& candidates) {
  return GreatestTwo(candidates, [](const DatedNodelist& dated) { return dated.date; });
}

void FindNodelists(model::RunContext& run) {
  model::RunOptions& options = run.options;
  if (!options.inputBaseHeld) {
    Raise(failure_type::kBadFileName, loc::kListNodelists);
  }
  const std::vector<std::string> names = platform::ListMatchingFiles(
      options.inputBase + std::string(kAnyExtension), loc::kListNodelists);
  const std::vector<NodelistPick> candidates = SeriesCandidates(names, DayOfYear(run.clock.Now()));
  NodelistPair pair = ChooseNodelistPair(candidates);
  if (!pair.newest) {
    RefuseInputNotFound(run);
  }
  if (!pair.previous) {
    RefuseNoSecondFile(run);
  }
  if (DatesContradict(options.inputBase, pair)) {
    pair = ChooseNodelistPairByDates(DatedCandidates(options.inputBase, candidates));
  }
  options.inputNewest = NodelistName(options.inputBase, *pair.newest);
  options.inputPrevious = NodelistName(options.inputBase, *pair.previous);
}

}  // namespace rosta::run
