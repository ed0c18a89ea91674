// The choice of the lists compared, made over a series' catalogue and today
// alone: the newest and the previous list, the difference files that make
// newer lists from the newest list of the catalogue, or why there is no
// pair. Files are named by their place in the catalogue.
#pragma once

#include <cstddef>
#include <variant>
#include <vector>

#include "series/catalogue.h"
#include "series/days.h"
#include "util/nodelist_header.h"

namespace rosta::series {

// A list compared: a file of the catalogue, or the list a step of the chain
// makes.
struct CatalogueList {
  std::size_t file;
  bool operator==(const CatalogueList&) const = default;
};
struct MadeList {
  std::size_t step;
  bool operator==(const MadeList&) const = default;
};
using ComparedList = std::variant<CatalogueList, MadeList>;

// A difference file of the chain and the day of the list it makes.
struct ChainStep {
  std::size_t diff;
  DayNumber made;
};

// The outcomes. The chain starts from the base, the newest list of the
// catalogue, each step applied to the list the one before made.
struct PairChosen {
  std::size_t base;
  std::vector<ChainStep> chain;
  ComparedList newest;
  ComparedList previous;
};
struct NoListFound {};
// The newest list, with nothing older to compare it with.
struct NoSecondList {
  std::size_t newest;
};
// A file that cannot be read stands where a list is wanted.
struct BlockedByFile {
  std::size_t file;
};
// No list is dated the days asked for before the newest: the pair that would
// be chosen without them, and the earliest list there is, with the dates.
struct NoListOldEnough {
  PairChosen pair;
  ComparedList earliest;
  util::ListDate newestDate;
  util::ListDate earliestDate;
};
using ListChoice =
    std::variant<PairChosen, NoListFound, NoSecondList, BlockedByFile, NoListOldEnough>;

// With `sinceDays` above 0, the previous list is the latest of the lists of
// the catalogue and those the chain makes that is dated at least that many
// days before the newest; its date is the one its first line states, else
// the one its day number gives (ListDateOf).
ListChoice ChooseLists(const SeriesCatalogue& catalogue, const Today& today, int sinceDays = 0);

}  // namespace rosta::series
