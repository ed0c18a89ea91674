// Choosing the newest and the previous nodelist of a series: by the day
// numbers of their extensions, and by the dates of their first lines where
// those contradict the day numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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
  std::string extension;    // as listed, so that the name opens the file
  std::string member = {};  // inside an archive, the list's name; empty for a plain list
  std::size_t index = 0;    // its place among the files it was chosen from
};

// The candidates of a listing, in its order.
std::vector<NodelistPick> SeriesCandidates(const std::vector<std::string>& names, int dayOfYear);

// An archive of the series, NODELIST.Z56: an extension of the packer's
// letter (or 7 for 7-Zip) and the day number's last two digits. D is no
// packer's letter: NODELIST.D56 is a nodediff.
bool IsPackedExtension(std::string_view extension);
// The member of an archive that is a list of the series: named like the
// series with a day-number extension (or a nodediff of the series' own stem,
// NODELIST.D56), the first such. A member of that name
// inside a directory of the archive fails the run as a damaged archive.
std::optional<std::string> SeriesMember(const std::vector<std::string>& memberNames,
                                        std::string_view seriesName);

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

// Chooses the lists compared from the series and its nodediffs of the
// default stem (NODEDIFF beside NODELIST), or refuses the run: no list, no
// second list, or a file that cannot be read standing where a list is
// wanted. When the lists' first lines date the newest by day number before
// the previous one, the dates choose the pair.
void FindNodelists(model::RunContext& run);
// The same with the nodediffs of `diffBase`, once the configuration named it.
void FindListsWithDiffs(model::RunContext& run, const std::string& diffBase);

// An archive member's name without the directories it lies in; an archive
// may separate them with either slash.
std::string_view BareMemberName(std::string_view name);

// The bare name of a series: NODELIST for /fido/NODELIST.
std::string SeriesName(const std::string& inputBase);
// The nodediffs of a series without DIF: NODEDIFF beside NODELIST; none for
// a series of another name.
std::string DefaultDiffBase(const std::string& inputBase);

}  // namespace rosta::run
