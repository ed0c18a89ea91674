#include "series/choice.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "util/nodelist_header.h"

namespace rosta::series {

namespace {

bool Usable(const SeriesFile& file, SeriesKind kind) {
  return file.named.kind == kind && file.problem == FileProblem::None;
}

// A list of the catalogue that may be compared, by its place there, with the
// date its first line states or else the one its day number gives.
struct Candidate {
  std::size_t file;
  DayKey key;
  util::ListDate date;
};

std::vector<Candidate> Candidates(const std::vector<SeriesFile>& files, const Today& today) {
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const SeriesFile& file = files[i];
    if (!Usable(file, SeriesKind::List) || !file.day) {
      continue;
    }
    candidates.push_back(
        {i, KeyOf(*file.day, today), ListDateOf(file.firstLine, *file.day, today)});
  }
  return candidates;
}

struct Pair {
  std::optional<Candidate> newest;
  std::optional<Candidate> previous;
};

// Lists are ordered by their dates, and lists of one date by their days.
auto OrderOf(const Candidate& candidate) {
  return std::pair(candidate.date, candidate.key);
}

// The newest is the first list of the latest date, the previous the first of
// the latest before it: a list of the newest's date and day (the same list
// twice, in two spellings) is never its partner.
Pair ChoosePair(const std::vector<SeriesFile>& files, const Today& today) {
  const std::vector<Candidate> candidates = Candidates(files, today);
  Pair pair;
  for (const Candidate& candidate : candidates) {
    if (!pair.newest || OrderOf(candidate) > OrderOf(*pair.newest)) {
      pair.newest = candidate;
    }
  }
  for (const Candidate& candidate : candidates) {
    if (pair.newest && OrderOf(candidate) < OrderOf(*pair.newest) &&
        (!pair.previous || OrderOf(candidate) > OrderOf(*pair.previous))) {
      pair.previous = candidate;
    }
  }
  return pair;
}

// The list the chain has reached.
struct ChainEnd {
  std::optional<std::string> firstLine;
  DayNumber day;
  DayKey key;
};

// The difference files that chain from the base, each the one of the
// earliest day among those later than the list before that repeat its first
// line.
std::vector<ChainStep> ChainFrom(std::size_t base, const std::vector<SeriesFile>& files,
                                 const Today& today) {
  std::vector<ChainStep> chain;
  ChainEnd end{files[base].firstLine, *files[base].day, KeyOf(*files[base].day, today)};
  while (end.firstLine) {
    std::optional<std::size_t> next;
    ChainEnd reached{{}, {0}, {0}};
    for (std::size_t i = 0; i < files.size(); ++i) {
      const SeriesFile& diff = files[i];
      if (!Usable(diff, SeriesKind::Diff) || diff.firstLine != end.firstLine) {
        continue;
      }
      const DayNumber day = diff.day ? *diff.day : DayAfter(end.day, diff.named.digits, today);
      const DayKey key = KeyOf(day, today);
      if (key > end.key && (!next || key < reached.key)) {
        next = i;
        reached = {diff.firstLineMade, day, key};
      }
    }
    if (!next) {
      break;
    }
    chain.push_back({*next, reached.day});
    end = std::move(reached);
  }
  return chain;
}

// The file that cannot be read yet may stand where a list is wanted: a list
// newer than the newest, a difference file newer than the base, or any when
// no pair is found.
std::optional<std::size_t> BlockingFile(const std::vector<SeriesFile>& files,
                                        std::optional<DayKey> baseKey,
                                        std::optional<DayKey> newestKey, bool pairFound,
                                        const Today& today) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const SeriesFile& file = files[i];
    if (file.problem == FileProblem::None) {
      continue;
    }
    const DayKey key = LatestDayKey(file.named.digits, today);
    const std::optional<DayKey> against = file.named.kind == SeriesKind::List ? newestKey : baseKey;
    if (!pairFound || key > against.value_or(DayKey{0})) {
      return i;
    }
  }
  return std::nullopt;
}

// A list that may be compared with the newest, and its date.
struct DatedList {
  ComparedList list;
  util::ListDate date;
};

// The lists of the catalogue and those the chain makes, each with its date.
std::vector<DatedList> DatedLists(const std::vector<SeriesFile>& files,
                                  const std::vector<ChainStep>& chain, const Today& today) {
  std::vector<DatedList> lists;
  for (const Candidate& candidate : Candidates(files, today)) {
    lists.push_back({CatalogueList{candidate.file}, candidate.date});
  }
  for (std::size_t step = 0; step < chain.size(); ++step) {
    const SeriesFile& diff = files[chain[step].diff];
    lists.push_back({MadeList{step}, ListDateOf(diff.firstLineMade, chain[step].made, today)});
  }
  return lists;
}

// The latest list dated at least `sinceDays` before the newest in place of
// the previous one; the first of them on a tie.
ListChoice ChooseSince(PairChosen pair, const std::vector<SeriesFile>& files, const Today& today,
                       int sinceDays) {
  const std::vector<DatedList> lists = DatedLists(files, pair.chain, today);
  const auto newest = std::find_if(lists.begin(), lists.end(),
                                   [&](const DatedList& l) { return l.list == pair.newest; });
  const util::ListDate newestDate = newest->date;
  const DatedList* latest = nullptr;
  const DatedList* earliest = nullptr;
  for (const DatedList& list : lists) {
    if (!earliest || list.date < earliest->date) {
      earliest = &list;
    }
    if (list.list != pair.newest && DaysBetween(list.date, newestDate) >= sinceDays &&
        (!latest || latest->date < list.date)) {
      latest = &list;
    }
  }
  if (latest == nullptr) {
    return NoListOldEnough{std::move(pair), earliest->list, newestDate, earliest->date};
  }
  pair.previous = latest->list;
  return pair;
}

}  // namespace

ListChoice ChooseLists(const SeriesCatalogue& catalogue, const Today& today, int sinceDays) {
  const std::vector<SeriesFile>& files = catalogue.files;
  const Pair pair = ChoosePair(files, today);
  std::vector<ChainStep> chain;
  std::optional<DayKey> baseKey;
  std::optional<DayKey> newestKey;
  if (pair.newest) {
    chain = ChainFrom(pair.newest->file, files, today);
    baseKey = pair.newest->key;
    newestKey = chain.empty() ? *baseKey : KeyOf(chain.back().made, today);
  }
  const bool pairFound = pair.newest && (!chain.empty() || pair.previous);
  if (const auto blocking = BlockingFile(files, baseKey, newestKey, pairFound, today)) {
    return BlockedByFile{*blocking};
  }
  if (!pair.newest) {
    return NoListFound{};
  }
  if (!pairFound) {
    return NoSecondList{pair.newest->file};
  }
  const std::size_t base = pair.newest->file;
  const std::size_t steps = chain.size();
  PairChosen chosen =
      steps == 0 ? PairChosen{base, {}, CatalogueList{base}, CatalogueList{pair.previous->file}}
                 : PairChosen{base, std::move(chain), MadeList{steps - 1},
                              steps > 1 ? ComparedList{MadeList{steps - 2}}
                                        : ComparedList{CatalogueList{base}}};
  if (sinceDays > 0) {
    return ChooseSince(std::move(chosen), files, today, sinceDays);
  }
  return chosen;
}

}  // namespace rosta::series
