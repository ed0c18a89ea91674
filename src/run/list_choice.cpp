#include "run/list_choice.h"

#include "util/number.h"

#include "run/nodelist_discovery.h"
#include "util/nodelist_header.h"

namespace rosta::run {

namespace {

constexpr int kLastDayNumber = 366;
constexpr int kDecimal = 10;

// No digits is the ending of every day.
bool EndsIn(int day, std::string_view digits) {
  int modulus = 1;
  for (std::size_t count = 0; count < digits.size(); ++count) {
    modulus *= kDecimal;
  }
  const std::uint64_t ending =
      digits.empty() ? 0 : util::DigitsValue(digits, util::kMaxRunDigits).value_or(modulus);
  return static_cast<std::uint64_t>(day % modulus) == ending;
}

bool Usable(const SeriesFile& file, SeriesKind kind) {
  return file.named.kind == kind && file.problem == FileProblem::None;
}

// The lists of the catalogue as picks, each knowing its place in it.
std::vector<NodelistPick> ListPicks(const std::vector<SeriesFile>& files, int dayOfYear) {
  std::vector<NodelistPick> picks;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (Usable(files[i], SeriesKind::List) && files[i].day) {
      const int day = *files[i].day;
      picks.push_back({day, DayKey(day, dayOfYear), files[i].named.digits, {}, i});
    }
  }
  return picks;
}

std::optional<util::ListDate> DateOf(const SeriesFile& file) {
  return file.firstLine ? util::ReadNodelistHeader(*file.firstLine).date : std::nullopt;
}

// By day numbers; by the lists' own dates when those date the newest by day
// number before the previous one.
NodelistPair ChoosePair(const std::vector<SeriesFile>& files, int dayOfYear) {
  const std::vector<NodelistPick> picks = ListPicks(files, dayOfYear);
  NodelistPair pair = ChooseNodelistPair(picks);
  if (!pair.newest || !pair.previous) {
    return pair;
  }
  const auto newestDate = DateOf(files[pair.newest->index]);
  const auto previousDate = DateOf(files[pair.previous->index]);
  if (!newestDate || !previousDate || !(*newestDate < *previousDate)) {
    return pair;
  }
  std::vector<DatedNodelist> dated;
  for (const NodelistPick& pick : picks) {
    if (const auto date = DateOf(files[pick.index])) {
      dated.push_back({pick, *date});
    }
  }
  return ChooseNodelistPairByDates(dated);
}

// The list the chain has reached.
struct ChainEnd {
  std::optional<std::string> firstLine;
  int day;
  int dayKey;
};

// The difference files that chain from the base, each the one of the
// earliest day among those later than the list before that repeat its first
// line.
void ChainFrom(ListChoice& choice, const std::vector<SeriesFile>& files, int dayOfYear) {
  const SeriesFile& base = *choice.base;
  ChainEnd end{base.firstLine, *base.day, DayKey(*base.day, dayOfYear)};
  while (end.firstLine) {
    const SeriesFile* next = nullptr;
    ChainEnd reached{};
    for (const SeriesFile& diff : files) {
      if (!Usable(diff, SeriesKind::Diff) || diff.firstLine != end.firstLine) {
        continue;
      }
      const int day = diff.day ? *diff.day : DayAfter(end.day, diff.named.digits);
      const int key = DayKey(day, dayOfYear);
      if (key > end.dayKey && (next == nullptr || key < reached.dayKey)) {
        next = &diff;
        reached = {diff.firstLineMade, day, key};
      }
    }
    if (next == nullptr) {
      return;
    }
    choice.chain.push_back(next);
    choice.madeDays.push_back(reached.day);
    end = std::move(reached);
  }
}

// The file that cannot be read yet may stand where a list is wanted: a list
// newer than the newest, a difference file newer than the base, or any when
// no pair is found.
const SeriesFile* BlockingFile(const ListChoice& choice, const std::vector<SeriesFile>& files,
                               bool pairFound, int dayOfYear) {
  const int baseKey = choice.base == nullptr ? 0 : DayKey(*choice.base->day, dayOfYear);
  const int newestKey =
      choice.madeDays.empty() ? baseKey : DayKey(choice.madeDays.back(), dayOfYear);
  for (const SeriesFile& file : files) {
    if (file.problem == FileProblem::None) {
      continue;
    }
    const int key = LatestDayKey(file.named.digits, dayOfYear);
    const int against = file.named.kind == SeriesKind::List ? newestKey : baseKey;
    if (!pairFound || key > against) {
      return &file;
    }
  }
  return nullptr;
}

}  // namespace

int DayAfter(int baseDay, std::string_view digits) {
  for (int step = 1; step <= kLastDayNumber; ++step) {
    const int day = (baseDay - 1 + step) % kLastDayNumber + 1;
    if (EndsIn(day, digits)) {
      return day;
    }
  }
  return baseDay;
}

int LatestDayKey(std::string_view digits, int dayOfYear) {
  std::optional<int> latest;
  for (int day = 1; day <= kLastDayNumber; ++day) {
    if (EndsIn(day, digits)) {
      latest = std::max(latest.value_or(DayKey(day, dayOfYear)), DayKey(day, dayOfYear));
    }
  }
  return latest.value_or(0);
}

ListChoice ChooseLists(const SeriesCatalogue& catalogue, int dayOfYear) {
  const std::vector<SeriesFile>& files = catalogue.files;
  const NodelistPair pair = ChoosePair(files, dayOfYear);
  ListChoice choice;
  if (pair.newest) {
    choice.base = &files[pair.newest->index];
    ChainFrom(choice, files, dayOfYear);
  }
  const std::size_t steps = choice.chain.size();
  if (steps > 0) {
    choice.newest.made = steps - 1;
    if (steps > 1) {
      choice.previous.made = steps - 2;
    } else {
      choice.previous.file = choice.base;
    }
  } else {
    choice.newest.file = choice.base;
    choice.previous.file = pair.previous ? &files[pair.previous->index] : nullptr;
  }
  const bool pairFound = choice.base != nullptr && (steps > 0 || pair.previous);
  choice.unreadable = BlockingFile(choice, files, pairFound, dayOfYear);
  if (choice.unreadable != nullptr) {
    choice.outcome = ListChoice::Outcome::Unreadable;
  } else if (choice.base == nullptr) {
    choice.outcome = ListChoice::Outcome::NotFound;
  } else if (!pairFound) {
    choice.outcome = ListChoice::Outcome::NoSecond;
  } else {
    choice.outcome = ListChoice::Outcome::Chosen;
  }
  return choice;
}

}  // namespace rosta::run
