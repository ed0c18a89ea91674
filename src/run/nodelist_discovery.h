// Choosing the newest and the previous nodelist of a series: by the day
// numbers of their extensions, and by the dates of their first lines where
// those contradict the day numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/run_context.h"
#include "platform/clock.h"
#include "util/nodelist_header.h"

namespace rosta::run {

// The day of the year of a date; every fourth year leaps.
int DayOfYear(const platform::LocalTime& today);
// The day a series file stands for: an extension of one to three digits
// giving a day from 1 to 366. Any other file (NODELIST.075~, NODELIST.12A,
// NODELIST.000, NODELIST.ZIP) is no candidate.
std::optional<int> ExtensionNumber(const std::string& fileName);
// The order key of a candidate: last year's files count below this year's.
int DayKey(int extensionNumber, int dayOfYear);

struct NodelistPick {
  int extensionNumber;
  int dayKey;
  std::string extension;  // its digits as listed, so that the name opens the file
};

// The candidates of a listing, in its order.
std::vector<NodelistPick> SeriesCandidates(const std::vector<std::string>& names, int dayOfYear);

// The newest is the candidate of the greatest day key, the one listed first
// on a tie; the previous the one of the greatest key below it, since a list
// of the same day is never its partner. A pick is missing when none is left.
struct NodelistPair {
  std::optional<NodelistPick> newest;
  std::optional<NodelistPick> previous;
};
NodelistPair ChooseNodelistPair(const std::vector<NodelistPick>& candidates);

// The same by the lists' own dates, among the candidates that carry one.
struct DatedNodelist {
  NodelistPick pick;
  util::ListDate date;
};
NodelistPair ChooseNodelistPairByDates(const std::vector<DatedNodelist>& candidates);

// Sets inputNewest and inputPrevious, or refuses the run. When the lists'
// first lines date the newest by day number before the previous one, the
// dates choose the pair.
void FindNodelists(model::RunContext& run);

}  // namespace rosta::run
