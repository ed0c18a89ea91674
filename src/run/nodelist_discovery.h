// Choosing the newest and the previous nodelist of a series by the day
// numbers of their extensions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/run_context.h"
#include "platform/clock.h"

namespace rosta::run {

// The day of the year of a date; every fourth year leaps.
int DayOfYear(const platform::LocalTime& today);
// The number that begins the last three characters of a name; nothing when
// they do not begin with a number (such a file is no candidate).
std::optional<int> ExtensionNumber(const std::string& fileName);
// The order key of a candidate: last year's files count below this year's.
int DayKey(int extensionNumber, int dayOfYear);

struct NodelistPick {
  int extensionNumber;
  int dayKey;
};

// The two greatest day keys among the candidates of a listing; on a tie the
// file listed first wins. A pick is missing when there are too few.
struct NodelistPair {
  std::optional<NodelistPick> newest;
  std::optional<NodelistPick> previous;
};
NodelistPair ChooseNodelistPair(const std::vector<std::string>& names, int dayOfYear);

// Sets inputNewest and inputPrevious, or refuses the run.
void FindNodelists(model::RunContext& run);

}  // namespace rosta::run
