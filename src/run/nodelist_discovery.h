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
};

// The candidates of a listing, in its order.
std::vector<NodelistPick> SeriesCandidates(const std::vector<std::string>& names, int dayOfYear);

// An archive of the series, NODELIST.Z56: an extension of the packer's
// letter (or 7 for 7-Zip) and the day number's last two digits.
bool IsPackedExtension(std::string_view extension);
// The day an archive stands for when its member cannot be read: of the days
// that end in its two digits, the latest by the day keys.
int PackedDayKey(std::string_view extension, int dayOfYear);
// The member of an archive that is a list of the series: named like the
// series with a day-number extension, the first such. A member of that name
// inside a directory of the archive fails the run as a damaged archive.
std::optional<std::string> SeriesMember(const std::vector<std::string>& memberNames,
                                        std::string_view seriesName);

// The files of a series that can be used: the plain lists first, so that a
// day both plain and packed is read plain, then the archives that hold a
// list; and those archives that cannot be read (ARC, ARJ, damaged).
struct UnreadableArchive {
  std::string extension;
  int dayKey;
};
struct SeriesFiles {
  std::vector<NodelistPick> candidates;
  std::vector<UnreadableArchive> unreadable;
};
SeriesFiles ListSeriesFiles(const std::string& inputBase, int dayOfYear);

// What a pick is read from, the name it is known by (NODELIST.356 for the
// list inside NODELIST.Z56), and the name of its file.
platform::TextSource SourceOf(const std::string& inputBase, const NodelistPick& pick);
std::string ListNameOf(const std::string& inputBase, const NodelistPick& pick);
std::string FileNameOf(const std::string& inputBase, const NodelistPick& pick);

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

// Sets the names and sources of the newest and the previous list, or refuses
// the run. When the lists' first lines date the newest by day number before
// the previous one, the dates choose the pair. An archive that cannot be read
// refuses the run, named, when it is newer than the newest list or when no
// previous list is found. The previous may be left missing when nodediffs may
// still give a newer list; FindNodediffs decides.
void FindNodelists(model::RunContext& run);

// The bare name of a series: NODELIST for /fido/NODELIST.
std::string SeriesName(const std::string& inputBase);
// The nodediffs of a series without DIF: NODEDIFF beside NODELIST; none for
// a series of another name.
std::string DefaultDiffBase(const std::string& inputBase);

}  // namespace rosta::run
