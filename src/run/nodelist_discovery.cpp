#include "run/nodelist_discovery.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "run/error_trap.h"
#include "util/failure_locations.h"
#include "util/number.h"

namespace rosta::run {

namespace {

constexpr std::array<int, 11> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
constexpr int kLeapYearEvery = 4;
// A file numbered further than this ahead of today is last year's.
constexpr int kDaysAheadOfToday = 7;
constexpr int kDaysPerYear = 365;
constexpr std::size_t kExtensionLength = 3;
constexpr std::string_view kAnyExtension = ".*";

// Three digits, the sign dropped: 5 gives 005, 68 gives 068.
std::string ExtensionText(int extensionNumber) {
  std::string digits = std::to_string(std::abs(extensionNumber));
  digits.insert(0, kExtensionLength - std::min(digits.size(), kExtensionLength), '0');
  return digits;
}

std::string NodelistName(const std::string& inputBase, const NodelistPick& pick) {
  return inputBase + '.' + ExtensionText(pick.extensionNumber);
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
  const std::string_view name = fileName;
  const std::string_view lastThree =
      name.substr(name.size() - std::min(name.size(), kExtensionLength));
  // Three characters hold no number beyond -99 to 999.
  if (const auto number = util::LeadingWholeNumber(lastThree)) {
    return static_cast<int>(*number);
  }
  return std::nullopt;
}

int DayKey(int extensionNumber, int dayOfYear) {
  return extensionNumber > dayOfYear + kDaysAheadOfToday ? extensionNumber - kDaysPerYear
                                                         : extensionNumber;
}

NodelistPair ChooseNodelistPair(const std::vector<std::string>& names, int dayOfYear) {
  NodelistPair pair;
  for (const std::string& name : names) {
    const std::optional<int> extension = ExtensionNumber(name);
    if (!extension) {
      continue;
    }
    const NodelistPick pick{*extension, DayKey(*extension, dayOfYear)};
    if (!pair.newest) {
      pair.newest = pick;
      continue;
    }
    if (!pair.previous || pick.dayKey > pair.previous->dayKey) {
      pair.previous = pick;
    }
    if (pair.newest->dayKey < pair.previous->dayKey) {
      std::swap(pair.newest, pair.previous);
    }
  }
  return pair;
}

void FindNodelists(model::RunContext& run) {
  model::RunOptions& options = run.options;
  if (!options.inputBaseHeld) {
    Raise(failure_type::kBadFileName, loc::kListNodelists);
  }
  const std::vector<std::string> names = platform::ListMatchingFiles(
      options.inputBase + std::string(kAnyExtension), loc::kListNodelists);
  const NodelistPair pair = ChooseNodelistPair(names, DayOfYear(run.clock.Now()));
  if (!pair.newest) {
    RefuseInputNotFound(run);
  }
  if (!pair.previous) {
    RefuseNoSecondFile(run);
  }
  options.inputNewest = NodelistName(options.inputBase, *pair.newest);
  options.inputPrevious = NodelistName(options.inputBase, *pair.previous);
}

}  // namespace rosta::run
